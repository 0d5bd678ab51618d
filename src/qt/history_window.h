#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QTableWidget;

namespace window {
struct HistoryView;
}

namespace qtfront {

// The class's draws, beside the main window and not blocking it: each name with how often and when it
// was last drawn, and the draws newest first. Its buttons only pass the request on.
class HistoryWindow final : public QDialog
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> exportAsked;
        std::function<void()> clearAsked;
        std::function<void()> closed;
    };

    HistoryWindow(QWidget *parent, Actions actions);

    void showView(const window::HistoryView &view);

private:
    Actions m_actions;
    QTableWidget *m_names;
    QTableWidget *m_draws;
};

} // namespace qtfront
