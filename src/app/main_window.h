#pragma once

#include "countdown/countdown_run.h"
#include "lots/roster.h"
#include "platform/core/random.h"
#include "platform/roster_file.h"

#include <QStringList>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class IntervalTimer;
}

// The one window: its controls, its four timers, the class list, and the routing of every event to
// the countdown and draw rules.
class MainWindow : public QWidget
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);

    // Reseeds the random numbers and reads the class list. Gives the text of the error that must end
    // the program, or nothing when the window may be shown.
    [[nodiscard]] std::optional<QString> load();

    // The draw's random numbers, for tests that need a repeatable draw.
    [[nodiscard]] runtime::Random &random() { return m_random; }
    [[nodiscard]] const lots::Roster &roster() const { return m_roster; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void createControls();
    void createTimers();
    void connectEvents();

    void normalizeField(QLineEdit *field, int topValue);
    void startStop();
    void countdownTick();
    void resetCountdown();
    void startDraw();
    void rollTick();
    void settleDraw();
    void resetDraw();
    void showClock();
    void showCredits();

    [[nodiscard]] countdown::Time readTime() const;
    void writeTime(const countdown::Time &time);
    void setFieldsLocked(bool locked);

    QLabel *m_label1 = nullptr;
    QLabel *m_label2 = nullptr;
    QLabel *m_label3 = nullptr;
    QLabel *m_label4 = nullptr;
    QLineEdit *m_h = nullptr;
    QLineEdit *m_m = nullptr;
    QLineEdit *m_s = nullptr;
    QPushButton *m_command1 = nullptr;
    QPushButton *m_command2 = nullptr;
    QPushButton *m_command4 = nullptr;
    platform::IntervalTimer *m_timer1 = nullptr;
    platform::IntervalTimer *m_timer2 = nullptr;
    platform::IntervalTimer *m_timer3 = nullptr;
    platform::IntervalTimer *m_timer4 = nullptr;

    runtime::Random m_random;
    platform::RosterFile m_rosterFile;
    lots::Roster m_roster;
    // The entries as the label shows them, converted once so a roll tick only sets a caption.
    QStringList m_names;
};
