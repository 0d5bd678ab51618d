/*
 * Builds a fixed-layout window and routes its clicks, focus changes and timer ticks to the
 * countdown and draw rules. The countdown keeps its time in the text of the three fields: a tick
 * reads them, lets the rules change the values and writes them back. The draw works on the roster
 * together with Label2, whose text is both the display and the record of the winner. The
 * constructor makes the connections last, since they need the controls and timers to exist; load()
 * must succeed before a draw has names to show.
 */
#include "main_window.h"

#include "countdown/time_fields.h"
#include "lots/draw.h"
#include "platform/beep.h"
#include "platform/clock_text.h"
#include "platform/fonts.h"
#include "platform/interval_timer.h"
#include "platform/message_box.h"
#include "platform/system_colors.h"
#include "platform/units.h"

#include <QDateTime>
#include <QEvent>
#include <QFocusEvent>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

using namespace std::chrono_literals;

namespace {

const QString kCaption = QStringLiteral("Ostrevane课堂教学工具——抽签&倒计时程序");
const QString kDrawPrompt = QStringLiteral("看谁最幸运？");

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, QRect geometry, const QFont &font)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    // Label2 shows lines from the class list; without this, an entry that looks like markup would
    // be rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(geometry);
    label->setFont(font);
    return label;
}

QLineEdit *makeTimeField(
    QWidget *parent, const char *name, const QString &text, const QString &unit, QRect geometry)
{
    auto *field = new QLineEdit(text, parent);
    field->setObjectName(QLatin1String(name));
    // Label1 holds all three units in one caption, so each field carries its own unit for screen
    // readers.
    field->setAccessibleName(unit);
    field->setGeometry(geometry);
    field->setFont(platform::classicFont(QStringLiteral("黑体"), 72, true));
    field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette palette = field->palette();
    // Setting all three groups keeps green on black when the window is inactive or the field
    // disabled.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Text, QColor(0, 255, 0));
        palette.setColor(group, QPalette::Base, QColor(0, 0, 0));
    }
    field->setPalette(palette);
    return field;
}

QPushButton *makeButton(QWidget *parent, const char *name, const QString &text, QRect geometry)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    button->setFont(platform::classicFont(QStringLiteral("隶书"), 14.25, true));
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

// Writes a field only when its text changes, so an unchanged field keeps its cursor and selection.
void setTextIfChanged(QLineEdit *field, const std::string &text)
{
    const QString value = QString::fromStdString(text);
    if (field->text() != value) {
        field->setText(value);
    }
}

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QWidget(parent,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("倒计时"));
    setWindowTitle(kCaption);
    setWindowIcon(QIcon(QStringLiteral(":/ostrevane/icon.xpm")));
    resize(platform::twipsToPixels(12855), platform::twipsToPixels(4260));
    createControls();
    createTimers();
    connectEvents();
}

void MainWindow::createControls()
{
    using platform::classicFont;
    using platform::twipsRect;
    const QString song = QStringLiteral("宋体");

    // Labels first, so the fields lie on top where Label1 overlaps them.
    m_label4 = makeLabel(
        this, "Label4", QString(), twipsRect(120, 120, 3855, 375), classicFont(song, 15.75, true));
    m_label1 = makeLabel(this, "Label1", QStringLiteral("时      分      秒"), twipsRect(840, 600, 4575, 615),
        classicFont(song, 21.75, false));
    m_label3 = makeLabel(
        this, "Label3", kDrawPrompt, twipsRect(8400, 600, 3015, 495), classicFont(song, 21.75, false));
    m_label2 = makeLabel(
        this, "Label2", QString(), twipsRect(7080, 1200, 5175, 1455), classicFont(song, 60, false));
    m_label2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_label2->setLineWidth(1);
    m_label2->setAlignment(Qt::AlignCenter);
    // A child label does not fill its background by default; without this the Window colour set
    // below would not show.
    m_label2->setAutoFillBackground(true);
    QPalette drawPalette = m_label2->palette();
    drawPalette.setColor(QPalette::Window, platform::menuTextColor());
    drawPalette.setColor(QPalette::WindowText, QColor(255, 0, 0));
    m_label2->setPalette(drawPalette);

    m_h = makeTimeField(
        this, "h", QStringLiteral("0"), QStringLiteral("时"), twipsRect(720, 1140, 1695, 1575));
    m_m = makeTimeField(
        this, "m", QStringLiteral("5"), QStringLiteral("分"), twipsRect(2520, 1140, 1695, 1575));
    m_s = makeTimeField(
        this, "s", QStringLiteral("0"), QStringLiteral("秒"), twipsRect(4320, 1140, 1695, 1575));

    m_command1 = makeButton(this, "Command1", QStringLiteral("开始/停止"), twipsRect(2280, 3120, 1935, 735));
    m_command2 = makeButton(this, "Command2", QStringLiteral("复位"), twipsRect(5640, 3120, 1935, 735));
    m_command4 = makeButton(this, "Command4", QStringLiteral("抽签"), twipsRect(8880, 3120, 1935, 735));

    // Tab goes from minutes to hours to seconds and then the buttons, not in creation order, and
    // typing starts in the minutes.
    setTabOrder(m_m, m_h);
    setTabOrder(m_h, m_s);
    setTabOrder(m_s, m_command1);
    setTabOrder(m_command1, m_command2);
    setTabOrder(m_command2, m_command4);
    m_m->setFocus();
}

void MainWindow::createTimers()
{
    const auto makeTimer = [this](const char *name, std::chrono::milliseconds interval, bool enabled) {
        auto *timer = new platform::IntervalTimer(interval, this);
        timer->setObjectName(QLatin1String(name));
        timer->setEnabled(enabled);
        return timer;
    };
    // Timer1 (countdown) and Timer3 (rolling names) stay off until a button starts them. Timer4
    // ends a roll after two seconds; it also starts on, so settleDraw runs once soon after
    // start-up and switches it off.
    m_timer1 = makeTimer("Timer1", 1000ms, false);
    m_timer2 = makeTimer("Timer2", 1000ms, true);
    m_timer3 = makeTimer("Timer3", 1ms, false);
    m_timer4 = makeTimer("Timer4", 2000ms, true);
}

void MainWindow::connectEvents()
{
    for (QLineEdit *field : {m_h, m_m, m_s}) {
        field->installEventFilter(this);
    }
    connect(m_command1, &QPushButton::clicked, this, &MainWindow::startStop);
    connect(m_command2, &QPushButton::clicked, this, [this] {
        resetCountdown();
        resetDraw();
    });
    connect(m_command4, &QPushButton::clicked, this, &MainWindow::startDraw);
    connect(m_timer1, &platform::IntervalTimer::timeout, this, &MainWindow::countdownTick);
    connect(m_timer2, &platform::IntervalTimer::timeout, this, &MainWindow::showClock);
    connect(m_timer3, &platform::IntervalTimer::timeout, this, &MainWindow::rollTick);
    connect(m_timer4, &platform::IntervalTimer::timeout, this, &MainWindow::settleDraw);
}

std::optional<QString> MainWindow::load()
{
    m_random.reseedFromClock();
    const auto file = m_rosterFile.read();
    const QString path = platform::RosterFile::absolutePath();
    const QString remedy
        = QStringLiteral("请把班级名单\"%1\"（每行一个名字）放在程序的启动文件夹中，然后重新启动程序。")
              .arg(platform::RosterFile::fileName());
    switch (file.status) {
    case platform::RosterFile::Status::Read:
        break;
    case platform::RosterFile::Status::Missing:
        // The two-argument arg() fills both places in one pass, so a percent sign and digit in the
        // path are not taken for a placeholder.
        return QStringLiteral("找不到班级名单文件。\n查找的位置：%1\n\n%2").arg(path, remedy);
    case platform::RosterFile::Status::Folder:
        return QStringLiteral("班级名单不是文件，而是一个文件夹。\n位置：%1\n\n%2").arg(path, remedy);
    case platform::RosterFile::Status::Unreadable:
        return QStringLiteral("无法读取班级名单文件。\n位置：%1\n\n%2").arg(path, remedy);
    }
    auto loaded = lots::LoadRoster(file.text);
    if (loaded.status == lots::LoadStatus::TooManyLines) {
        // The limit goes in first and fills both %1 places; the path comes last, so nothing inside
        // it is replaced afterwards.
        return QStringLiteral("班级名单超过 %1 行，无法读取。\n位置：%2\n\n请把名单减少到 %1 "
                              "行以内（每行一个名字），然后重新启动程序。")
            .arg(lots::kRosterSlots)
            .arg(path);
    }
    m_roster = std::move(loaded.roster);
    // m_names runs parallel to studentName, index for index, because rollTick uses the roster
    // index to look up the caption. Clearing first keeps that true if load() runs again.
    m_names.clear();
    for (int i = 0; i < m_roster.studentCount; ++i) {
        m_names.append(QString::fromStdString(m_roster.studentName.at(i)));
    }
    return std::nullopt;
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // A context menu takes focus for a moment without the user leaving the field.
    if (event->type() == QEvent::FocusOut
        && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
        if (watched == m_h) {
            normalizeField(m_h, countdown::kTopHours);
        } else if (watched == m_m) {
            normalizeField(m_m, countdown::kTopMinutes);
        } else if (watched == m_s) {
            normalizeField(m_s, countdown::kTopSeconds);
        }
    }
    // The base filter returns false, so the field still handles the focus event itself, after its
    // text has been normalized.
    return QWidget::eventFilter(watched, event);
}

void MainWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Labels hand their mouse events on to the window: only the bare background opens the credits.
    if (childAt(event->position().toPoint()) == nullptr) {
        showCredits();
    }
}

void MainWindow::normalizeField(QLineEdit *field, int topValue)
{
    setTextIfChanged(field, countdown::NormalizeTimeField(field->text().toStdString(), topValue));
}

countdown::Time MainWindow::readTime() const
{
    return {m_h->text().toStdString(), m_m->text().toStdString(), m_s->text().toStdString()};
}

void MainWindow::writeTime(const countdown::Time &time)
{
    setTextIfChanged(m_h, time.h);
    setTextIfChanged(m_m, time.m);
    setTextIfChanged(m_s, time.s);
}

void MainWindow::setFieldsLocked(bool locked)
{
    for (QLineEdit *field : {m_h, m_m, m_s}) {
        field->setReadOnly(locked);
    }
}

// StartStop takes the current on/off state and returns the new one. Starting locks the fields, and
// stopping leaves them locked: only time-up or a reset makes them editable again.
void MainWindow::startStop()
{
    const bool on = countdown::StartStop(readTime(), m_timer1->isEnabled());
    m_timer1->setEnabled(on);
    if (on) {
        setFieldsLocked(true);
    }
}

void MainWindow::countdownTick()
{
    countdown::Time time = readTime();
    if (countdown::CountdownTick(time) == countdown::TickOutcome::TimeUp) {
        // Switched off before the message box, which waits for the user: a timer left on would
        // deliver the seconds that passed meanwhile as ticks once the box closes.
        m_timer1->setEnabled(false);
        platform::beep();
        platform::showMessage(this, QStringLiteral("时间到！"));
        setFieldsLocked(false);
        // Returns without writeTime, so the fields keep the text they had before this tick.
        return;
    }
    writeTime(time);
}

void MainWindow::resetCountdown()
{
    m_timer1->setEnabled(false);
    writeTime(countdown::ResetCountdown());
    setFieldsLocked(false);
}

// Timer3 changes the shown name while Timer4 measures how long the roll lasts. Switching on a
// running timer does nothing, so a second click during a roll does not prolong it.
void MainWindow::startDraw()
{
    m_timer4->setEnabled(true);
    m_timer3->setEnabled(true);
}

void MainWindow::rollTick()
{
    // Without an index the label keeps the last name, and the next tick tries again with a new
    // random number.
    if (const auto index = lots::RollTick(m_roster, m_random.next())) {
        m_label2->setText(m_names.at(*index));
    }
}

// Stops the roll, then takes the name left on the label as the winner. Timer4 switches itself off,
// so it fires once per draw although it is an interval timer.
void MainWindow::settleDraw()
{
    m_timer3->setEnabled(false);
    lots::SettleDraw(m_roster, m_label2->text().toStdString());
    m_timer4->setEnabled(false);
}

void MainWindow::resetDraw()
{
    lots::ResetDraw(m_roster);
    m_label2->setText(QString());
    m_label3->setText(kDrawPrompt);
}

// Label4 stays empty until the first period of Timer2 ends, as nothing calls this at start-up.
void MainWindow::showClock()
{
    m_label4->setText(platform::dateTimeText(QDateTime::currentDateTime(), QLocale::system()));
}

void MainWindow::showCredits()
{
    platform::showMessage(this,
        QStringLiteral("程序设计 %1 %2")
            .arg(QString::fromUtf8(OSTREVANE_DESIGNER), QString::fromUtf8(OSTREVANE_DESIGN_DATE)));
}
