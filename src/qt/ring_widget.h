#pragma once

#include "window/host.h"

#include <QWidget>

namespace qtfront {

// The progress ring: a black disc with the share in the digits' colour, painted as the logic last said.
// It passes the mouse to the window beneath, whose menu and double click are there too.
class RingWidget final : public QWidget
{
    Q_OBJECT

public:
    explicit RingWidget(QWidget *parent);

    void setView(const window::RingView &view);
    [[nodiscard]] const window::RingView &view() const { return m_view; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    window::RingView m_view;
};

} // namespace qtfront
