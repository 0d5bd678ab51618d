#pragma once

#include "window/host.h"
#include "window/small_layout.h"

#include <QPoint>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QLabel;

namespace qtfront {

class RingWidget;

// The small window over the slides: a frameless tool window that stays on top and never takes the
// keyboard focus, so a presenter remote keeps turning the slides. It shows what the logic sets and
// hands its clicks and drags back; it decides nothing.
class SmallWindow final : public QWidget
{
    Q_OBJECT

public:
    SmallWindow(
        std::function<void(window::SmallButton)> clicked, std::function<void(window::ScreenPoint)> moved);

    void setCaption(window::SmallLabel label, const window::Caption &caption);
    // The time's colour and its words for screen readers, as the fields have them at this stage.
    void setTimeStage(window::FieldStage stage);
    [[nodiscard]] int labelWidth(window::SmallLabel label) const;
    void setRing(const window::RingView &ring);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    [[nodiscard]] QLabel *label(window::SmallLabel label) const;

    std::function<void(window::ScreenPoint)> m_moved;
    std::array<QLabel *, 2> m_labels {};
    RingWidget *m_ring = nullptr;
    // Where the mouse took hold of the window, from its corner, while it is dragged.
    std::optional<QPoint> m_grip;
};

} // namespace qtfront
