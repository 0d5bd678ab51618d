#pragma once

#include <QDialog>

#include <cstddef>
#include <functional>

class QLabel;
class QListWidget;

namespace window {
struct AwayView;
}

namespace qtfront {

// 今日缺席…: the class's names, each with a box checked when the pupil is away today, beside the main
// window and not blocking it. Each box changed is passed on at once; the logic answers with the view again.
class AwayWindow final : public QDialog
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void(std::size_t row, bool away)> changed;
        std::function<void()> closed;
    };

    AwayWindow(QWidget *parent, Actions actions);

    void showView(const window::AwayView &view);

private:
    Actions m_actions;
    QLabel *m_note;
    QListWidget *m_names;
};

} // namespace qtfront
