/*
 * Starts the real main window on temporary class lists and checks what a user would see and do:
 * layout, time fields, countdown, draws, menus, full screen, history and dropped files. A test
 * typically builds a Fixture, which writes the list and starts the window, then sends keys, clicks
 * or events and reads the result from the widgets and from the window's logic. Time usually stands
 * still until Fixture::run moves the manual clock, so draws and countdowns end at exact moments
 * without waiting. initTestCase must come first: it sets the fonts and the state folder that the
 * windows of the whole run share, which is why remembered draws can pass from one window to a
 * later one.
 */
#include "fonts.h"
#include "main_window.h"
#include "runtime/clock.h"
#include "time_field_edit.h"
#include "window/layout.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyleOptionFrame>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>

#include <functional>
#include <memory>

using window::TimerId;
using namespace std::chrono_literals;

namespace {

// Turns a rectangle measured in twips into pixels at 15 twips each, which is 1440 twips an inch at
// 96 dots an inch. The hours field's (720, 1140, 1695, 1575) becomes (48, 76, 113, 105). The
// division drops remainders, so sizes that are not multiples of 15 would come out short.
constexpr QRect twipsRect(int left, int top, int width, int height)
{
    return {left / 15, top / 15, width / 15, height / 15};
}

} // namespace

namespace {

// Answers the next modal box from the event loop it runs in: looks at it, then presses its button.
QPointer<QTimer> answerNextModal(std::function<void(QMessageBox *)> look)
{
    // The application owns the timer, so it outlives the calling function and goes on polling
    // until a message box turns up. Polling is needed because the box appears at a moment the test
    // does not control.
    auto *poll = new QTimer(qApp);
    // The timer is also the context object of the connection, so the callback goes away with it.
    QObject::connect(poll, &QTimer::timeout, poll, [poll, look] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            // Stopped before the box is looked at, so that an event loop running inside the
            // callback or the click cannot answer a second box. Deletion is deferred because this
            // code is still being called by the timer.
            poll->stop();
            poll->deleteLater();
            look(box);
            // The box must have an OK button: button() returns null for one that is missing.
            box->button(QMessageBox::Ok)->click();
        }
    });
    poll->start(20);
    // The pointer turns null once a box has been answered and the timer deleted.
    return poll;
}

// A window started in a folder of its own, with the class list given. Its time is a manual clock that
// the test moves, waking the logic as the window's timer would: instant and exact. A test of the real
// timer's wiring asks for the steady clock and waits with generous bounds.
struct Fixture
{
    // Manual time moves only when the test calls run or advances the clock itself. Real time
    // passes by itself, so the test has to keep the event loop turning and poll for the result.
    enum class Time {
        Manual,
        Real,
    };

    // Binds the clock, writes the list and starts the window on it, in that order. The cast gives
    // both branches of the conditional a common type: two sibling clock classes have none of their
    // own, while a steady clock converts to the base.
    explicit Fixture(const QByteArray &classList = "Ann\r\nBob\r\nCy\r\n", Time time = Time::Manual)
        : clock(time == Time::Manual ? static_cast<runtime::Clock &>(manual) : steady)
    {
        QFile file(dir.filePath(QStringLiteral("student.txt")));
        if (file.open(QIODevice::WriteOnly)) {
            file.write(classList);
        }
        // Closing flushes the buffered bytes to disk, so the window reads the whole list.
        file.close();
        window = std::make_unique<MainWindow>(clock);
        window->start(dir.filePath(QStringLiteral("student.txt")).toStdString());
        // The window stays hidden when its list cannot be read, so being visible after start means
        // that the list was taken.
        loaded = window->isVisible();
    }

    template<typename T>
    T *find(const char *name) const
    {
        // Searches by object name and type together and gives null when either does not match.
        // Most callers use the result unchecked, so a renamed control shows up as a crash in the
        // test.
        return window->findChild<T *>(QLatin1String(name));
    }
    QLineEdit *field(const char *name) const { return find<QLineEdit>(name); }
    // Joins the three texts exactly as shown, without padding, so five minutes read as "0 5 0" and
    // not "00 05 00". An empty or unnormalized field shows up in the comparison as well.
    QString time() const
    {
        return field("h")->text() + QLatin1Char(' ') + field("m")->text() + QLatin1Char(' ')
            + field("s")->text();
    }
    // Tests about focus, Tab or typing need an active window, since the application has no focus
    // widget without one. Returns false when the window system does not activate it in time, so
    // callers verify the result.
    bool show()
    {
        window->show();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window.get());
    }
    // Replaces the field's text as a user would. Selecting everything first makes the first key
    // overwrite the old digits, and moving the focus here makes any other field lose it, which
    // normalizes that one. A read-only field ignores the keys.
    void type(const char *name, const QString &text) const
    {
        QLineEdit *edit = field(name);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    // Lets time pass on the manual clock, waking the logic whenever it asked to be woken.
    void run(std::chrono::milliseconds span)
    {
        // Steps from wake to wake instead of jumping to the end, so that each timer fires at its
        // own moment. A wake due exactly at the end still counts. The next wake is asked for again
        // after each one, because waking may start, move or stop timers.
        const runtime::SteadyTime end = manual.now() + span;
        for (auto next = window->logic().nextWake(); next && *next <= end;
             next = window->logic().nextWake()) {
            // A wake that is already overdue is handled at the present time: the difference would
            // be negative, and the clock must not run backwards.
            if (*next > manual.now()) {
                manual.advance(*next - manual.now());
            }
            window->logic().wake();
        }
        // Covers the rest of the span after the last wake, so that two runs of 300 and 1700 ms add
        // up to exactly 2000 ms.
        manual.advance(end - manual.now());
    }

    // Asks the logic and not a widget timer, so the answer is the same under either clock.
    bool running(TimerId timer) const { return window->logic().isTimerEnabled(timer); }

    // The order of these members matters. The clocks come before the reference that binds to one
    // of them, and the window comes after all of them, so it is destroyed first, while its clock
    // and folder still exist.
    QTemporaryDir dir;
    runtime::ManualClock manual;
    runtime::SteadyClock steady;
    runtime::Clock &clock;
    std::unique_ptr<MainWindow> window;
    bool loaded = false;
};

} // namespace

// Qt Test runs the private slots in the order of declaration and calls a slot once for each row of
// the _data slot that shares its name. Most tests build a Fixture of their own, so widgets and
// time start afresh, while the state folder is common to all.
class TestMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Done before the first window is built, so that its controls already get the substituted
        // faces that controlsAreLaidOut compares with.
        qtfront::installFontSubstitutions();
        // What the windows remember stays in the test's own folder, not the user's.
        QVERIFY(m_state.isValid());
        // Set before any window exists. Because the folder lasts for the whole run, draws
        // remembered in one test can be met again in another that uses the same pupils.
        qputenv("XDG_STATE_HOME", m_state.path().toUtf8());
        // The menu asks the speech service for its voices: an address where none listens keeps the test
        // from starting the machine's own service.
        qputenv(
            "SPEECHD_ADDRESS", "unix_socket:" + m_state.filePath(QStringLiteral("no-speechd.sock")).toUtf8());
    }

    // Lists the expected place, text and font for each control. The text "clock" of Label4 is a
    // marker and not a caption: that label shows the current time, so it can only be checked for
    // not being empty.
    void controlsAreLaidOut_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<bool>("bold");
        const QString song = QStringLiteral("宋体");
        const QString hei = QStringLiteral("黑体");
        const QString li = QStringLiteral("隶书");
        QTest::newRow("Label4") << "Label4" << twipsRect(120, 120, 3855, 375) << "clock" << song << 21
                                << true;
        QTest::newRow("Label1") << "Label1" << twipsRect(840, 600, 4575, 615) << "时      分      秒" << song
                                << 29 << false;
        QTest::newRow("Label3") << "Label3" << twipsRect(8400, 600, 3015, 495) << "看谁最幸运？" << song << 29
                                << false;
        // The digits' 96 pixels are 72 points at 96 dots an inch, the size that the full screen
        // test scales from.
        QTest::newRow("h") << "h" << twipsRect(720, 1140, 1695, 1575) << "0" << hei << 96 << true;
        QTest::newRow("m") << "m" << twipsRect(2520, 1140, 1695, 1575) << "5" << hei << 96 << true;
        QTest::newRow("s") << "s" << twipsRect(4320, 1140, 1695, 1575) << "0" << hei << 96 << true;
        QTest::newRow("Label2") << "Label2" << twipsRect(7080, 1200, 5175, 1455) << "" << song << 80 << false;
        QTest::newRow("Command1") << "Command1" << twipsRect(2280, 3120, 1935, 735) << "开始/停止" << li << 19
                                  << true;
        QTest::newRow("Command2") << "Command2" << twipsRect(5640, 3120, 1935, 735) << "复位" << li << 19
                                  << true;
        QTest::newRow("Command4") << "Command4" << twipsRect(8880, 3120, 1935, 735) << "抽签" << li << 19
                                  << true;
    }
    void controlsAreLaidOut()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QFETCH(QString, family);
        QFETCH(int, pixelSize);
        QFETCH(bool, bold);
        Fixture fixture;
        // Looked up as a plain QWidget, since the rows mix labels, fields and buttons. The casts
        // further down then choose the checks that fit the kind found.
        auto *widget = fixture.window->findChild<QWidget *>(name);
        QVERIFY(widget);
        QCOMPARE(widget->geometry(), geometry);
        // The face installed for the Windows face asked for.
        QCOMPARE(widget->font().family(), qtfront::classicFont(family, 9, false).family());
        QCOMPARE(widget->font().pixelSize(), pixelSize);
        QCOMPARE(widget->font().bold(), bold);
        QVERIFY(widget->isEnabled());
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            // The clock line is filled from the start.
            QCOMPARE(label->text().isEmpty(), text.isEmpty());
            // The marker row stops at the check above, as its real text changes with the time.
            if (text != QLatin1String("clock")) {
                QCOMPARE(label->text(), text);
            }
            // Plain text matters because names from the list end up in a label: one holding markup
            // must appear letter for letter, as the draw test checks with a tagged name.
            QCOMPARE(label->textFormat(), Qt::PlainText);
            QCOMPARE(label->focusPolicy(), Qt::NoFocus);
        } else if (auto *field = qobject_cast<QLineEdit *>(widget)) {
            QCOMPARE(field->text(), text);
            QVERIFY(!field->isReadOnly());
            QCOMPARE(field->palette().color(QPalette::Text), QColor(0, 255, 0));
            QCOMPARE(field->palette().color(QPalette::Base), QColor(0, 0, 0));
        } else if (auto *button = qobject_cast<QPushButton *>(widget)) {
            QCOMPARE(button->text(), text);
            QVERIFY(!button->isDefault() && !button->autoDefault());
        }
    }

    // Checks the state right after start, before any time has passed: Timer2 and Timer4 already
    // run, while Timer1 waits for the start button and Timer3 for a draw.
    void windowHasItsCaptionSizeAndTimers()
    {
        Fixture fixture;
        QCOMPARE(fixture.window->windowTitle(), QStringLiteral("Ostrevane课堂教学工具——抽签&倒计时程序"));
        QCOMPARE(fixture.window->size(), QSize(857, 284));
        QVERIFY(!(fixture.window->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(fixture.window->windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(!fixture.window->windowIcon().isNull());
        QVERIFY(!fixture.running(TimerId::Timer1));
        QVERIFY(fixture.running(TimerId::Timer2));
        QVERIFY(!fixture.running(TimerId::Timer3));
        QVERIFY(fixture.running(TimerId::Timer4));
        // Label2: red on the menu text colour, centred, with a border.
        auto *label2 = fixture.find<QLabel>("Label2");
        QCOMPARE(label2->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        QVERIFY(label2->frameShape() != QFrame::NoFrame);
        QVERIFY(label2->alignment() & Qt::AlignHCenter);
    }

    // Label1 and the fields overlap, so the stacking order decides which of them gets the mouse.
    void fieldsLieOverLabel1()
    {
        Fixture fixture;
        for (const char *name : {"h", "m", "s"}) {
            QLineEdit *field = fixture.field(name);
            // The points tried are (68, 78), (188, 78) and (308, 78). All lie inside Label1 too,
            // which covers 56 to 360 across and 40 to 80 down. childAt returns the topmost child,
            // so it would name the label if that lay above the fields.
            QCOMPARE(fixture.window->childAt(field->geometry().topLeft() + QPoint(20, 2)), field);
        }
    }

    void twoDigitsFitWholeInAField_data()
    {
        QTest::addColumn<QString>("digits");
        for (const char *digits : {"23", "59", "00", "88"}) {
            QTest::newRow(digits) << QString::fromLatin1(digits);
        }
    }
    void twoDigitsFitWholeInAField()
    {
        QFETCH(QString, digits);
        Fixture fixture;
        QLineEdit *field = fixture.field("m");
        // Rebuilds the style option a line edit uses for its frame, so that the style itself tells
        // how much room is left for the text. The result depends on the platform's style, which is
        // why no fixed width is written here.
        QStyleOptionFrame option;
        option.initFrom(field);
        option.rect = field->rect();
        option.lineWidth = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field);
        // Less the line edit's own two-pixel margin on each side.
        const QRect contents = field->style()
                                   ->subElementRect(QStyle::SE_LineEditContents, &option, field)
                                   .adjusted(2, 0, -2, 0);
        const QFontMetrics metrics(field->font());
        QVERIFY2(metrics.horizontalAdvance(digits) <= contents.width(),
            qPrintable(QStringLiteral("%1 px wide in %2 px")
                           .arg(metrics.horizontalAdvance(digits))
                           .arg(contents.width())));
        // The height is judged by the ink and not by the font's line height: digits leave the
        // space for descenders unused, so the full line may be taller than the field while the
        // digits still fit.
        const QRect ink = metrics.tightBoundingRect(digits);
        QVERIFY2(ink.height() <= contents.height(),
            qPrintable(QStringLiteral("%1 px high in %2 px").arg(ink.height()).arg(contents.height())));
    }

    // The window opens with the focus in the minutes. Six Tabs then visit the six controls once
    // and must end where they began, which also shows that no label or other widget is a stop in
    // the ring.
    void focusStartsInMinutesAndFollowsTheOrder()
    {
        Fixture fixture;
        QVERIFY(fixture.show());
        QCOMPARE(QApplication::focusWidget(), fixture.field("m"));
        QStringList order;
        for (int i = 0; i < 6; ++i) {
            // Sent to whichever widget has the focus at that moment, so each press continues from
            // where the last one led.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(order, QStringList({"h", "s", "Command1", "Command2", "Command4", "m"}));
    }

    void leavingAFieldNormalizesIt_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // The rows cover the kinds of input to be put right: text without a number becomes 0, 100
        // hours are cut to 23, a negative value is raised to 0, and 7.9 loses its fraction and
        // becomes 7 without rounding up.
        QTest::newRow("letters in minutes") << "m"
                                            << "abc"
                                            << "0";
        QTest::newRow("too many hours") << "h"
                                        << "100"
                                        << "23";
        QTest::newRow("negative seconds") << "s"
                                          << "-3"
                                          << "0";
        QTest::newRow("fraction in minutes") << "m"
                                             << "7.9"
                                             << "7";
    }
    // Leaves the field in two ways, by a click on another control and by Tab. Only the second
    // shows the normalized value, because the click lands on reset, which writes 0 5 0 over it.
    void leavingAFieldNormalizesIt()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        Fixture fixture;
        QVERIFY(fixture.show());
        fixture.type(qPrintable(field), typed);
        // While the focus stays in the field, the text remains as typed: it is corrected on
        // leaving, not at each key.
        QCOMPARE(fixture.field(qPrintable(field))->text(), typed);
        QTest::mouseClick(fixture.find<QPushButton>("Command2"), Qt::LeftButton);
        // The reset button took the focus, so the field was normalized, then reset rewrote the time.
        QCOMPARE(fixture.time(), QStringLiteral("0 5 0"));
        // Typed a second time because reset has replaced the first entry.
        fixture.type(qPrintable(field), typed);
        QTest::keyClick(fixture.field(qPrintable(field)), Qt::Key_Tab);
        QCOMPARE(fixture.field(qPrintable(field))->text(), shown);
    }

    // A real mouse click is needed here. It moves the focus to the button first, so the field is
    // normalized before the start is handled, whereas click() would leave the focus where it is.
    void typedTextIsNormalizedBeforeTheStartClick()
    {
        Fixture fixture;
        QVERIFY(fixture.show());
        fixture.type("m", QStringLiteral("-5"));
        // Read raw, -5 is not zero and would start; normalized first it is 0 0 0, which does not.
        QTest::mouseClick(fixture.find<QPushButton>("Command1"), Qt::LeftButton);
        QCOMPARE(fixture.time(), QStringLiteral("0 0 0"));
        QVERIFY(!fixture.running(TimerId::Timer1));
        QVERIFY(!fixture.field("m")->isReadOnly());
    }

    // Follows one countdown through start, pause and reset. Pausing stops Timer1 but keeps the
    // fields locked, and only reset opens them again.
    void fieldsAreLockedWhileRunningAndPaused()
    {
        Fixture fixture;
        QVERIFY(fixture.show());
        auto *start = fixture.find<QPushButton>("Command1");
        QTest::mouseClick(start, Qt::LeftButton);
        QVERIFY(fixture.running(TimerId::Timer1));
        for (const char *name : {"h", "m", "s"}) {
            QVERIFY(fixture.field(name)->isReadOnly());
        }
        fixture.type("s", QStringLiteral("9"));
        // The manual clock has not moved since the start, so the seconds still read 0 unless the
        // key got through.
        QCOMPARE(fixture.field("s")->text(), QStringLiteral("0"));
        QTest::mouseClick(start, Qt::LeftButton); // pause
        QVERIFY(!fixture.running(TimerId::Timer1));
        QVERIFY(fixture.field("m")->isReadOnly());
        // Reset from the paused state: it unlocks the fields and puts back the default five
        // minutes.
        QTest::mouseClick(fixture.find<QPushButton>("Command2"), Qt::LeftButton);
        QVERIFY(!fixture.running(TimerId::Timer1));
        QVERIFY(!fixture.field("m")->isReadOnly());
        QCOMPARE(fixture.time(), QStringLiteral("0 5 0"));
    }

    // Start/stop and reset from each state of the countdown, the time set by the program itself.
    void stateTable_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("press");
        QTest::addColumn<bool>("runningAfter");
        QTest::addColumn<bool>("lockedAfter");
        QTest::addColumn<QString>("timeAfter");
        QTest::newRow("idle, start") << "idle"
                                     << "0 5 0"
                                     << "Command1" << true << true << "0 5 0";
        QTest::newRow("idle at zero, start does nothing") << "idle"
                                                          << "0 0 0"
                                                          << "Command1" << false << false << "0 0 0";
        QTest::newRow("running, pause") << "running"
                                        << "0 5 0"
                                        << "Command1" << false << true << "0 5 0";
        // Zero while running is pressed by hand here and no time passes, so the press merely
        // pauses: the fields stay locked and no box may open.
        QTest::newRow("running at zero, stops without alarm") << "running"
                                                              << "0 0 0"
                                                              << "Command1" << false << true << "0 0 0";
        QTest::newRow("paused, restart") << "paused"
                                         << "0 3 7"
                                         << "Command1" << true << true << "0 3 7";
        QTest::newRow("paused at zero stays paused") << "paused"
                                                     << "0 0 0"
                                                     << "Command1" << false << true << "0 0 0";
        QTest::newRow("idle, reset") << "idle"
                                     << "1 2 3"
                                     << "Command2" << false << false << "0 5 0";
        QTest::newRow("running, reset") << "running"
                                        << "1 2 3"
                                        << "Command2" << false << false << "0 5 0";
        QTest::newRow("paused, reset") << "paused"
                                       << "1 2 3"
                                       << "Command2" << false << false << "0 5 0";
    }
    // Brings the countdown into the wanted state, writes the row's time over it and presses one
    // button. The presses use click(), which moves no focus, so no normalizing mixes with the
    // result.
    void stateTable()
    {
        QFETCH(QString, state);
        QFETCH(QString, time);
        QFETCH(QString, press);
        QFETCH(bool, runningAfter);
        QFETCH(bool, lockedAfter);
        QFETCH(QString, timeAfter);
        Fixture fixture;
        auto *start = fixture.find<QPushButton>("Command1");
        // One press runs the countdown and a second pauses it. This is done with the default 0 5 0
        // still in place, because a row with 0 0 0 could not be started at all.
        if (state != QLatin1String("idle")) {
            start->click();
            if (state == QLatin1String("paused")) {
                start->click();
            }
        }
        // Written by setText, which works on read-only fields as well, so running and paused rows
        // can be given a time too.
        const QStringList parts = time.split(QLatin1Char(' '));
        fixture.field("h")->setText(parts[0]);
        fixture.field("m")->setText(parts[1]);
        fixture.field("s")->setText(parts[2]);
        // Makes sure that writing the time did not itself start or stop the countdown before the
        // press is tested.
        QCOMPARE(fixture.running(TimerId::Timer1), state == QLatin1String("running"));

        fixture.find<QPushButton>(qPrintable(press))->click();
        QCOMPARE(fixture.running(TimerId::Timer1), runningAfter);
        for (const char *name : {"h", "m", "s"}) {
            QCOMPARE(fixture.field(name)->isReadOnly(), lockedAfter);
        }
        QCOMPARE(fixture.time(), timeAfter);
        // No row may raise a box, not even the ones at zero.
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    // The one test of the real timer's wiring: generous bounds, as the machine may be busy.
    void countsDownThenAlarmsAndUnlocksAfterTheBox()
    {
        Fixture fixture("Ann\r\n", Fixture::Time::Real);
        QVERIFY(fixture.show());
        fixture.type("m", QStringLiteral("0"));
        fixture.type("s", QStringLiteral("2"));
        QStringList seen;
        // Connected after the typing, so the list holds nothing but the changes made by the
        // countdown.
        connect(
            fixture.field("s"), &QLineEdit::textChanged, this, [&](const QString &text) { seen << text; });
        QString boxText;
        QString boxTitle;
        bool lockedWhileOpen = false;
        bool timerOffWhileOpen = false;
        // Set up before the start, so it is already polling when the box opens. The callback
        // writes to local variables by reference, which is sound as long as this function is still
        // waiting when the box comes.
        answerNextModal([&](QMessageBox *box) {
            boxText = box->text();
            boxTitle = box->windowTitle();
            lockedWhileOpen = fixture.field("s")->isReadOnly();
            timerOffWhileOpen = !fixture.running(TimerId::Timer1);
            // A failed check inside this callback returns from the callback alone: the test is
            // marked as failed, yet OK is still pressed and the box does not stay open.
            QCOMPARE(box->icon(), QMessageBox::NoIcon);
            QCOMPARE(box->buttons().size(), 1);
            QCOMPARE(box->buttons().first()->text(), QStringLiteral("确定"));
        });
        QTest::mouseClick(fixture.find<QPushButton>("Command1"), Qt::LeftButton);
        // Waiting on the text keeps the event loop turning, which the real timer needs. The count
        // takes about two seconds, and the 30 seconds merely allow for a slow machine.
        QTRY_COMPARE_WITH_TIMEOUT(boxText, QStringLiteral("时间到！"), 30000);
        // From 2 the field must show 1 and then 0, with no second skipped or written twice.
        QCOMPARE(seen, QStringList({"1", "0"}));
        QCOMPARE(boxTitle, QStringLiteral("Ostrevane"));
        QVERIFY(lockedWhileOpen);
        QVERIFY(timerOffWhileOpen);
        // The text is noted before OK is pressed, so the unlocking that follows the closing is
        // waited for and not read at once.
        QTRY_VERIFY(!fixture.field("s")->isReadOnly());
        QCOMPARE(fixture.time(), QStringLiteral("0 0 0"));
    }

    // An empty target stands for the window's own background. The other rows make sure that a
    // double click on a label, a field or a button does not pass through to the window and open
    // the credits.
    void doubleClickOpensCreditsOnlyOnTheBackground_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("opens");
        QTest::newRow("background") << "" << true;
        QTest::newRow("Label1") << "Label1" << false;
        QTest::newRow("Label2") << "Label2" << false;
        QTest::newRow("Label3") << "Label3" << false;
        QTest::newRow("Label4") << "Label4" << false;
        QTest::newRow("a time field") << "h" << false;
        QTest::newRow("a button") << "Command2" << false;
    }
    void doubleClickOpensCreditsOnlyOnTheBackground()
    {
        QFETCH(QString, target);
        QFETCH(bool, opens);
        Fixture fixture;
        QVERIFY(fixture.show());
        const QString before = fixture.time();
        if (target.isEmpty()) {
            // The point (420, 260) lies just under Command2, which ends at 208 + 49 = 257, in a
            // window 284 pixels high, so it hits no control.
            QTest::mouseDClick(fixture.window.get(), Qt::LeftButton, {}, QPoint(420, 260));
        } else {
            QTest::mouseDClick(fixture.window->findChild<QWidget *>(target), Qt::LeftButton);
        }
        // A box opens at once, without blocking: no need to wait for it.
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QCOMPARE(box != nullptr, opens);
        if (opens) {
            const QString credits = box->text();
            QVERIFY2(credits.startsWith(QStringLiteral("程序设计 ")), qPrintable(credits));
            // The date at the end is checked by its form alone, four digits, two and two, so the
            // test need not change when the date does.
            QVERIFY(
                QRegularExpression(QStringLiteral(" \\d{4}\\.\\d{2}\\.\\d{2}$")).match(credits).hasMatch());
            box->button(QMessageBox::Ok)->click();
        }
        // Holds for the row on the reset button as well: the time was the default 0 5 0, and
        // resetting writes the same again.
        QCOMPARE(fixture.time(), before);
    }

    void clockLineShowsFromTheStartAndFollowsTheSeconds()
    {
        // Needs the real clock, as the label has to change without the test moving time.
        Fixture fixture("Ann\r\n", Fixture::Time::Real);
        auto *label4 = fixture.find<QLabel>("Label4");
        // Built with the system locale's short format, the one the label is expected to use, so
        // the test does not depend on the machine's language.
        const QString today = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
        QVERIFY2(label4->text().startsWith(today + QLatin1Char(' ')), qPrintable(label4->text()));
        const QString first = label4->text();
        // The wall clock's next second, however busy the machine.
        QTRY_VERIFY_WITH_TIMEOUT(label4->text() != first, 30000);
    }

    // The last column is a fragment that the message must contain. In the missing row no file is
    // written, so its empty byte array goes unused.
    void loadErrorsNameTheFileAndFolder_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QByteArray>("classList");
        QTest::addColumn<QString>("says");
        QTest::newRow("missing") << false << QByteArray() << "找不到";
        QTest::newRow("1002 lines") << true << QByteArray(1002, '\n') << "1001";
    }
    // Builds the window by hand instead of using a Fixture, because the start is meant to fail and
    // the program's exit status is part of the result.
    void loadErrorsNameTheFileAndFolder()
    {
        QFETCH(bool, present);
        QFETCH(QByteArray, classList);
        QFETCH(QString, says);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("student.txt"));
        if (present) {
            // Leaving this block destroys the file object, which flushes and closes it before the
            // window reads the list.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(classList);
        }
        // Declared before the window, so that it is destroyed after it: the window is given the
        // clock by reference.
        runtime::SteadyClock clock;
        MainWindow window(clock);
        window.start(path.toStdString());
        // The box is open, without the window, and the program ends with status 1 once it is closed.
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        QVERIFY(!window.isVisible());
        QVERIFY2(box->text().contains(says), qPrintable(box->text()));
        QVERIFY2(box->text().contains(QDir::toNativeSeparators(path)), qPrintable(box->text()));
        // The click is queued so that it happens inside exec() below. Pressed now, it would ask an
        // event loop to end that has not started yet, and exec() would then not return.
        QTimer::singleShot(0, box->findChild<QPushButton *>(QStringLiteral("quit")), &QAbstractButton::click);
        QCOMPARE(QApplication::exec(), 1);
    }

    // Both rows start without student.txt and answer the box by asking for a file dialog. The
    // status is checked against the program's exit only where the choice is cancelled, since a
    // list picked leaves the program running.
    void aMissingListCanBeChosenInstead_data()
    {
        QTest::addColumn<bool>("pick");
        QTest::addColumn<int>("status");
        QTest::newRow("a list picked opens the window on it") << true << 0;
        QTest::newRow("cancelling the choice ends the program") << false << 1;
    }
    void aMissingListCanBeChosenInstead()
    {
        QFETCH(bool, pick);
        QFETCH(int, status);
        QTemporaryDir dir;
        // Lies in the same folder under another name, so student.txt is still missing. The Chinese
        // file name also tests that the path survives its conversion.
        const QString chosen = dir.filePath(QStringLiteral("三年二班.txt"));
        QFile file(chosen);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("王小明\r\n");
        file.close();
        runtime::SteadyClock clock;
        MainWindow window(clock);
        window.start(dir.filePath(QStringLiteral("student.txt")).toStdString());
        QVERIFY(!window.isVisible());
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        box->findChild<QPushButton *>(QStringLiteral("chooseClassList"))->click();
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        if (pick) {
            dialog->selectFile(chosen);
            // QFileDialog makes accept() protected, while it is public in QDialog, so the call
            // goes through the base class. Being virtual, it still runs the file dialog's own
            // version.
            static_cast<QDialog *>(dialog)->accept();
            QVERIFY(window.isVisible());
            QCOMPARE(window.logic().roster().studentCount, 1);
            QCOMPARE(window.logic().roster().studentName.at(0), std::string("王小明"));
            window.close();
            QCOMPARE(status, 0);
        } else {
            // Queued for the same reason as the quit click in loadErrorsNameTheFileAndFolder: the
            // rejection must arrive while exec() is running for its status to be returned.
            QTimer::singleShot(0, dialog, &QDialog::reject);
            QCOMPARE(QApplication::exec(), status);
        }
    }

    void drawsLeaveEachNameOnceUntilReset()
    {
        // Makes four entries: Ann at 0, a blank at 1, the tagged Bob at 2 and Cy at 3. The last
        // line has no line break, so the end of the file must end a name as well.
        Fixture fixture("Ann\r\n\r\n<b>Bob</b>\r\nCy");
        QVERIFY(fixture.loaded);
        // A fixed seed makes a failing run repeatable. The checks themselves do not depend on the
        // order it gives.
        fixture.window->logic().random().seed(5);
        auto *label2 = fixture.find<QLabel>("Label2");
        auto *draw = fixture.find<QPushButton>("Command4");
        // The pass two seconds after start sets the blank entry aside.
        fixture.run(2000ms);
        QVERIFY(!fixture.running(TimerId::Timer4));
        // The blank is marked as if already drawn, which keeps it out of the draws below.
        QVERIFY(!fixture.window->logic().roster().notDrawn.at(1));
        QStringList winners;
        // As many draws as there are real names. Every draw must be over after two seconds, or the
        // next click would fall into a running one.
        for (int i = 0; i < 3; ++i) {
            QTest::mouseClick(draw, Qt::LeftButton);
            QVERIFY(fixture.running(TimerId::Timer3));
            fixture.run(2000ms);
            QVERIFY(!fixture.running(TimerId::Timer4));
            winners << label2->text();
        }
        // Sorted because the order of winners is random. The tagged name comes first, as "<" sorts
        // before the letters. Three different names also prove that nobody was drawn twice.
        winners.sort();
        QCOMPARE(winners, QStringList({"<b>Bob</b>", "Ann", "Cy"}));
        // All drawn: the next draw says so instead of showing an old winner.
        QTest::mouseClick(draw, Qt::LeftButton);
        fixture.run(2000ms);
        QCOMPARE(label2->text(), QString());
        QCOMPARE(fixture.find<QLabel>("Label3")->text(), QStringLiteral("都抽过了，按复位"));

        // A text that the program does not write, so the prompt found after the reset can only
        // have been put there by the reset.
        fixture.find<QLabel>("Label3")->setText(QStringLiteral("?"));
        QTest::mouseClick(fixture.find<QPushButton>("Command2"), Qt::LeftButton);
        QCOMPARE(label2->text(), QString());
        QCOMPARE(fixture.find<QLabel>("Label3")->text(), QStringLiteral("看谁最幸运？"));
        for (int i = 0; i < 4; ++i) {
            // Every name is back; the blank line stays out.
            QCOMPARE(static_cast<bool>(fixture.window->logic().roster().notDrawn.at(i)), i != 1);
        }
    }

    // The rows take the three outcomes in turn: a name that fits at 80 pixels, one that fits whole
    // after the font is made smaller, and one that is still too wide and loses its middle.
    void longNamesShowWholeInTheDrawLabel_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<bool>("fullSize");
        QTest::newRow("a two-character name at full size") << QStringLiteral("李四") << true << true;
        QTest::newRow("a twelve-character name whole")
            << QStringLiteral("阿卜杜热合曼买买提江古丽") << true << false;
        QTest::newRow("a forty-letter name elided in the middle")
            << QStringLiteral("Bartholomew Featherstonehaugh-Wolfeschlege") << false << false;
    }
    void longNamesShowWholeInTheDrawLabel()
    {
        QFETCH(QString, name);
        QFETCH(bool, whole);
        QFETCH(bool, fullSize);
        // With one name in the list the winner is certain, whatever the random numbers are.
        Fixture fixture(name.toUtf8());
        auto *label2 = fixture.find<QLabel>("Label2");
        QTest::mouseClick(fixture.find<QPushButton>("Command4"), Qt::LeftButton);
        fixture.run(2000ms);
        QVERIFY(!fixture.running(TimerId::Timer4));
        // The logic keeps the full name; only what the label shows is shortened. The checks below
        // compare the two.
        QCOMPARE(QString::fromStdString(fixture.window->logic().caption(window::Label::Label2)), name);
        const QFontMetrics metrics(label2->font());
        QVERIFY2(metrics.horizontalAdvance(label2->text()) <= label2->contentsRect().width(),
            qPrintable(label2->text()));
        QCOMPARE(label2->text() == name, whole);
        if (!whole) {
            // Both ends have to survive, four letters each, with an ellipsis between them, so that
            // first name and surname stay recognizable.
            QVERIFY2(label2->text().startsWith(name.left(4)) && label2->text().endsWith(name.right(4))
                    && label2->text().contains(QStringLiteral("…")),
                qPrintable(label2->text()));
        }
        QCOMPARE(label2->font().pixelSize() == 80, fullSize);
        // The font shrinks no further than 28 pixels; beyond that the text is elided instead.
        QVERIFY(label2->font().pixelSize() >= 28);
        // Screen readers hear the whole name, even where its middle is left out.
        QCOMPARE(label2->accessibleName(), whole ? QString() : name);
        // A label without an accessible name of its own reports its text, so the whole name comes
        // out in either case.
        QCOMPARE(QAccessible::queryAccessibleInterface(label2)->text(QAccessible::Name), name);
    }

    // Dropping text changes a field without ever giving it the focus, so the correction made on
    // leaving a field would not reach it.
    void textDroppedIntoAFieldIsNormalized()
    {
        Fixture fixture;
        QVERIFY(fixture.show());
        // Into the seconds, while the focus stays in the minutes.
        QLineEdit *seconds = fixture.field("s");
        QMimeData data;
        data.setText(QStringLiteral("75"));
        // Near the right edge, behind the 0 already there, so the drop makes 075. That counts as
        // 75 and is cut to 59.
        const QPointF end(seconds->width() - 4, seconds->height() / 2);
        QDragEnterEvent enter(end.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(seconds, &enter);
        QDropEvent drop(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(seconds, &drop);
        // Polled, as the correction may come in a later turn of the event loop than the drop
        // itself.
        QTRY_COMPARE(seconds->text(), QStringLiteral("59"));
        QCOMPARE(QApplication::focusWidget(), fixture.field("m"));
    }

    void resetWhileRollingDoesNotStopTheDraw()
    {
        Fixture fixture;
        // Lets the pass that runs after start finish first, so that Timer4 below belongs to the
        // draw alone.
        fixture.run(2000ms);
        QTest::mouseClick(fixture.find<QPushButton>("Command4"), Qt::LeftButton);
        fixture.run(300ms);
        QTest::mouseClick(fixture.find<QPushButton>("Command2"), Qt::LeftButton);
        QVERIFY(fixture.running(TimerId::Timer3));
        QVERIFY(fixture.running(TimerId::Timer4));
        // 300 ms before the reset and 1700 ms after it make up the two seconds of one draw. Had
        // the reset restarted it, Timer3 would still be running now; had it cancelled it, there
        // would be no winner to show.
        fixture.run(1700ms);
        QVERIFY(!fixture.running(TimerId::Timer3));
        QVERIFY(!fixture.find<QLabel>("Label2")->text().isEmpty());
    }

    void f11FillsTheScreenWithTheLayoutScaledAndEscapeComesBack()
    {
        Fixture fixture;
        QVERIFY(fixture.show());
        const QRect before = fixture.window->geometry();
        auto *hours = fixture.field("h");
        const int digitsBefore = hours->font().pixelSize();
        QTest::keyClick(fixture.field("m"), Qt::Key_F11);
        // Full screen is granted by the window system, so both the state and the new size are
        // waited for.
        QTRY_VERIFY_WITH_TIMEOUT(fixture.window->isFullScreen(), 30000);
        const QSize screen = fixture.window->screen()->geometry().size();
        QTRY_COMPARE_WITH_TIMEOUT(fixture.window->size(), screen, 30000);
        // The expected place comes from the same layout functions, fed with this screen's size, so
        // the test holds on any screen.
        const window::Placement placement = window::FullScreenPlacement(screen.width(), screen.height());
        const window::PixelRect placed = window::Place(window::control("h").rect, placement);
        QCOMPARE(hours->geometry(), QRect(placed.left, placed.top, placed.width, placed.height));
        QCOMPARE(hours->font().pixelSize(), qtfront::classicFont({}, 72 * placement.scale, true).pixelSize());
        // The digits grow exactly when the scale is above 1. On a screen no larger than the layout
        // neither side is true, and the check still passes.
        QCOMPARE(hours->font().pixelSize() > digitsBefore, placement.scale > 1);
        // Everything still works: a long name is fitted again at the new size.
        QTest::keyClick(fixture.field("m"), Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!fixture.window->isFullScreen(), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(fixture.window->geometry(), before, 30000);
        QCOMPARE(hours->font().pixelSize(), digitsBefore);
        // Compared with the original numbers and not with a saved value, so a layout that was
        // wrong before full screen is noticed too.
        QCOMPARE(hours->geometry(), QRect(720 / 15, 1140 / 15, 1695 / 15, 1575 / 15));
    }

    // The minutes start at 5. An arrow changes them by 1 and a page key by 10, so page up gives 15
    // and page down stops at 0 instead of -5. A wheel notch is 120 units, and two halves of 60
    // must add up to one step.
    void theWheelAndTheArrowKeysSetAField_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("minutes");
        QTest::newRow("up") << "up"
                            << "6";
        QTest::newRow("down") << "down"
                              << "4";
        QTest::newRow("page up") << "page up"
                                 << "15";
        QTest::newRow("page down stops at 0") << "page down"
                                              << "0";
        QTest::newRow("a wheel notch up") << "wheel 120"
                                          << "6";
        QTest::newRow("two half notches make one") << "wheel 60 60"
                                                   << "6";
        QTest::newRow("a notch down") << "wheel -120"
                                      << "4";
    }
    void theWheelAndTheArrowKeysSetAField()
    {
        QFETCH(QString, input);
        QFETCH(QString, minutes);
        Fixture fixture;
        QVERIFY(fixture.show());
        QLineEdit *field = fixture.field("m");
        field->setFocus();
        if (input.startsWith(QLatin1String("wheel"))) {
            // The word "wheel" is dropped and each number left becomes an event of its own: "wheel
            // 60 60" sends two of 60.
            for (const QString &step : input.split(QLatin1Char(' ')).mid(1)) {
                const QPointF at(field->width() / 2, field->height() / 2);
                QWheelEvent wheel(at, field->mapToGlobal(at), {}, {0, step.toInt()}, Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(field, &wheel);
            }
        } else {
            const Qt::Key key = input == QLatin1String("up") ? Qt::Key_Up
                : input == QLatin1String("down")             ? Qt::Key_Down
                : input == QLatin1String("page up")          ? Qt::Key_PageUp
                                                             : Qt::Key_PageDown;
            QTest::keyClick(field, key);
        }
        QCOMPARE(field->text(), minutes);
        // A running countdown's fields are locked: the wheel does nothing to them.
        fixture.field("h")->setText(QStringLiteral("1"));
        // The hour just set keeps the total above zero. Without it the row that ended at 0 minutes
        // would refuse to start, and its fields would not be locked.
        fixture.find<QPushButton>("Command1")->click();
        const QString running = field->text();
        QTest::keyClick(field, Qt::Key_Up);
        QCOMPARE(field->text(), running);
    }

    void theDigitsAreDrawnBold()
    {
        Fixture fixture;
        QVERIFY(fixture.show());
        auto *hours = qobject_cast<qtfront::TimeFieldEdit *>(fixture.field("h"));
        QVERIFY(hours);
        QVERIFY(hours->font().bold());
        // Either the face draws bold itself, or the field thickens the strokes.
        const bool ownBold
            = QFontInfo(hours->font()).styleName().contains(QStringLiteral("Bold"), Qt::CaseInsensitive);
        // When the installed face has no bold style of its own, the field must thicken its strokes
        // by at least 3.
        QVERIFY(ownBold || hours->emboldening() >= 3);
        // More lit pixels than the same digit in the regular weight.
        const auto lit = [](QWidget *widget) {
            // Renders the widget into an image and counts the pixels that are clearly green and
            // hardly red. That takes in the digits and leaves out the black ground as well as
            // white or grey parts.
            const QImage image = widget->grab().toImage();
            int count = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    count += qGreen(image.pixel(x, y)) > 128 && qRed(image.pixel(x, y)) < 100 ? 1 : 0;
                }
            }
            return count;
        };
        const int bold = lit(hours);
        // The same field with the same digit is measured again after only the weight has changed,
        // so size and face cannot explain a difference.
        QFont regular = hours->font();
        regular.setBold(false);
        hours->setFont(regular);
        // Bold must light over a quarter more pixels than regular: with 400 in the regular weight,
        // 500 are not enough and 501 are.
        QVERIFY2(
            bold > lit(hours) * 5 / 4, qPrintable(QStringLiteral("%1 against %2").arg(bold).arg(lit(hours))));
    }

    // An empty focus means the window's background. In the last row the field handles the event
    // with its own editing menu, so the window's menu must not be created.
    void theWindowMenuOffersFullScreen_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("fromKeyboard");
        QTest::addColumn<bool>("opens");
        QTest::newRow("the mouse on the background") << QString() << false << true;
        QTest::newRow("Shift+F10 on a button") << QStringLiteral("Command1") << true << true;
        QTest::newRow("Shift+F10 in a field keeps the field's menu") << QStringLiteral("h") << true << false;
    }

    void theWindowMenuOffersFullScreen()
    {
        QFETCH(QString, focus);
        QFETCH(bool, fromKeyboard);
        QFETCH(bool, opens);
        Fixture fixture;
        QVERIFY(fixture.show());
        QWidget *target = fixture.window.get();
        // Background to the left of the hours field, which starts at 48 pixels.
        QPoint at(20, 150);
        if (!focus.isEmpty()) {
            target = fixture.window->findChild<QWidget *>(focus);
            QVERIFY(target);
            target->setFocus();
            at = target->rect().center();
        }
        QContextMenuEvent event(fromKeyboard ? QContextMenuEvent::Keyboard : QContextMenuEvent::Mouse, at,
            target->mapToGlobal(at));
        // What Qt does with an event its target leaves: the window gets it next.
        if (!QApplication::sendEvent(target, &event) || !event.isAccepted()) {
            QContextMenuEvent forWindow(
                event.reason(), target->mapTo(fixture.window.get(), at), event.globalPos());
            QApplication::sendEvent(fixture.window.get(), &forWindow);
        }
        auto *menu = fixture.window->findChild<QMenu *>(QStringLiteral("windowMenu"));
        QCOMPARE(menu != nullptr, opens);
        if (!opens) {
            return;
        }
        QCOMPARE(menu->actions().first()->text(), QStringLiteral("全屏显示\tF11"));
        // Triggers the first entry as a choice from the menu would, and the window must then
        // really fill the screen.
        menu->actions().first()->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(fixture.window->isFullScreen(), 30000);
        menu->close();
    }

    // The start's box blocks the window, so no drop reaches it here; where one can (the page), the logic
    // asks this host too to close the box it opened.
    void theStartBoxClosesWhenTheLogicTakesAList()
    {
        QTemporaryDir dir;
        const QString list = dir.filePath(QStringLiteral("三年二班.txt"));
        QFile file(list);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("王小明\r\n李华\r\n");
        file.close();
        runtime::SteadyClock clock;
        MainWindow window(clock);
        window.start(dir.filePath(QStringLiteral("student.txt")).toStdString());
        // Held by a guarded pointer because closing may delete the box. The check below accepts
        // both a deleted box and a hidden one.
        QPointer<QMessageBox> box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        window.logic().listDropped(list.toStdString());
        QVERIFY(window.isVisible());
        QVERIFY(box.isNull() || !box->isVisible());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QCOMPARE(window.logic().roster().studentCount, 2);
        // Its answer went nowhere: the program runs on.
        QTest::qWait(50);
        QVERIFY(window.isVisible());
        window.close();
    }

    void theMenuSetsAPresetAndPlusAddsAMinute()
    {
        Fixture fixture;
        QVERIFY(fixture.show());
        // Sent straight to the window, as a right click on its background would be; the menu is
        // then found by its object name.
        QContextMenuEvent event(
            QContextMenuEvent::Mouse, QPoint(20, 150), fixture.window->mapToGlobal(QPoint(20, 150)));
        QApplication::sendEvent(fixture.window.get(), &event);
        auto *menu = fixture.window->findChild<QMenu *>(QStringLiteral("windowMenu"));
        QVERIFY(menu);
        QMenu *presets = nullptr;
        // The submenu is looked up by its title and not by its position, so entries can be added
        // or moved. It stays null when the title is not found, which the check after the loop
        // catches before it is used.
        for (QAction *action : menu->actions()) {
            if (action->text() == QStringLiteral("预设时间")) {
                presets = action->menu();
            }
        }
        QVERIFY(presets && presets->isEnabled());
        const QList<QAction *> items = presets->actions();
        const auto three = std::find_if(items.begin(), items.end(),
            [](QAction *action) { return action->text() == QStringLiteral("3 分钟"); });
        QVERIFY(three != items.end());
        (*three)->trigger();
        menu->close();
        // Choosing a preset writes the time but does not start the countdown.
        QCOMPARE(fixture.time(), QStringLiteral("0 3 0"));
        QVERIFY(!fixture.running(TimerId::Timer1));
        // "+" on a button and on the keypad in a locked field, as the teacher presses it during the
        // countdown.
        fixture.find<QPushButton>("Command1")->click();
        // On the main keyboard "+" is typed with Shift, so that modifier must not keep it from
        // working. The clock stands still, so 3 minutes become exactly 4 here and 5 with the
        // keypad press below.
        QTest::keyClick(fixture.find<QPushButton>("Command1"), Qt::Key_Plus, Qt::ShiftModifier);
        QCOMPARE(fixture.time(), QStringLiteral("0 4 0"));
        QTest::keyClick(fixture.field("m"), Qt::Key_Plus, Qt::KeypadModifier);
        QCOMPARE(fixture.time(), QStringLiteral("0 5 0"));
        // With Ctrl the key is not taken as "+": the time stays at 5 minutes and the countdown
        // runs on.
        QTest::keyClick(fixture.field("m"), Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(fixture.time(), QStringLiteral("0 5 0"));
        QVERIFY(fixture.running(TimerId::Timer1));
    }

    void theDigitsShowTheStageInColourAndWords_data()
    {
        QTest::addColumn<bool>("overtime");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QString>("description");
        QTest::newRow("the warning: amber") << false << QColor(255, 176, 0) << QStringLiteral("快到时间了");
        QTest::newRow("the time over: red") << true << QColor(255, 0, 0) << QStringLiteral("已超时");
    }

    void theDigitsShowTheStageInColourAndWords()
    {
        QFETCH(bool, overtime);
        QFETCH(QColor, colour);
        QFETCH(QString, description);
        Fixture fixture;
        QVERIFY(fixture.show());
        // Chosen through the logic as the menu would do it. With a lead of 30 seconds, the warning
        // is due when 30 seconds are left.
        fixture.window->logic().menuChosen({window::Command::WarningLead, 30});
        if (overtime) {
            fixture.window->logic().menuChosen({window::Command::Overtime});
        }
        // 31 seconds in all, so one second of running reaches the warning at 30, and 33 seconds go
        // two past zero.
        fixture.type("s", QStringLiteral("31"));
        fixture.type("m", QStringLiteral("0"));
        fixture.find<QPushButton>("Command1")->click();
        // No box answered here: the alarm's box is not reached in the warning, and in the time over it
        // is left open while the count goes on.
        fixture.run(overtime ? 33s : 1s);
        // Counts the pixels within 40 of the wanted colour in each channel, which allows for
        // slightly mixed edges. The normal green of (0, 255, 0) is far from both amber and red, so
        // it is not counted.
        const auto count = [&colour](QWidget *widget) {
            const QImage image = widget->grab().toImage();
            int found = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QColor seen = image.pixelColor(x, y);
                    found += std::abs(seen.red() - colour.red()) < 40
                            && std::abs(seen.green() - colour.green()) < 40
                            && std::abs(seen.blue() - colour.blue()) < 40
                        ? 1
                        : 0;
                }
            }
            return found;
        };
        QLineEdit *seconds = fixture.field("s");
        // More than 50 pixels are asked for, so a few stray ones at the edges cannot pass for
        // coloured digits.
        QVERIFY2(count(seconds) > 50, qPrintable(QString::number(count(seconds))));
        // The stage is given in words too, for those who cannot see the colour.
        QCOMPARE(seconds->accessibleDescription(), description);
        // The small window's digits alike, and back to green once reset.
        window::WindowLogic &logic = fixture.window->logic();
        auto *smallTime = fixture.window->smallWindow()->findChild<QLabel *>(QStringLiteral("smallTime"));
        // The small window's key goes to the logic directly, which must report that it took it. It
        // is sent once before and once after each look at the small digits.
        QVERIFY(logic.keyPressed(window::Key::SmallWindow));
        QVERIFY2(count(smallTime) > 50, qPrintable(QString::number(count(smallTime))));
        QCOMPARE(smallTime->accessibleDescription(), description);
        QVERIFY(logic.keyPressed(window::Key::SmallWindow));
        // In overtime the alarm's box is still open and is closed here, before the reset; in the
        // warning there is none to close.
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            box->button(QMessageBox::Ok)->click();
        }
        fixture.find<QPushButton>("Command2")->click();
        // Not one pixel of the stage's colour may be left after the reset, and the description
        // must be empty again.
        QCOMPARE(count(seconds), 0);
        QVERIFY(seconds->accessibleDescription().isEmpty());
        QVERIFY(logic.keyPressed(window::Key::SmallWindow));
        QCOMPARE(count(smallTime), 0);
        QVERIFY(smallTime->accessibleDescription().isEmpty());
        QVERIFY(logic.keyPressed(window::Key::SmallWindow));
    }

    void theHistoryWindowShowsTheDrawsAndRemembersThemAcrossRuns()
    {
        // Pupils of its own: the other tests' lists of Ann, Bob and Cy are one class, wherever they are.
        Fixture fixture("Dee\r\nEve\r\nFay\r\n");
        QVERIFY(fixture.show());
        QStringList drawn;
        // Each draw takes two seconds; the extra 100 ms put the clock safely past its end before
        // the name is read and the next draw begins.
        for (int i = 0; i < 2; ++i) {
            QTest::mouseClick(fixture.find<QPushButton>("Command4"), Qt::LeftButton);
            fixture.run(2100ms);
            drawn << fixture.find<QLabel>("Label2")->text();
        }
        fixture.window->logic().menuChosen({window::Command::History});
        auto *history = fixture.window->findChild<QDialog *>(QStringLiteral("historyWindow"));
        QVERIFY(history);
        QVERIFY(history->isVisible());
        // Must not be modal, so that the main window can still be used while the history is open.
        QVERIFY(!history->isModal());
        auto *draws = history->findChild<QTableWidget *>(QStringLiteral("historyDraws"));
        QCOMPARE(draws->rowCount(), 2);
        // The latest draw stands in the first row, with the name in the second column.
        QCOMPARE(draws->item(0, 1)->text(), drawn.last());
        // Every pupil on the list is shown here, including the one not drawn yet.
        QCOMPARE(history->findChild<QTableWidget *>(QStringLiteral("historyNames"))->rowCount(), 3);

        // Clearing asks first; the window follows.
        QTimer::singleShot(0, [] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (box != nullptr) {
                box->findChild<QPushButton *>(QStringLiteral("clear"))->click();
            }
        });
        // This click brings up the question, and the answer was queued beforehand. It is therefore
        // given whether the box runs an event loop of its own or merely opens and returns.
        history->findChild<QPushButton *>(QStringLiteral("clear"))->click();
        QTRY_COMPARE_WITH_TIMEOUT(draws->rowCount(), 0, 30000);

        // A window started later without a list at hand opens the same class, its draws remembered.
        QTest::mouseClick(fixture.find<QPushButton>("Command4"), Qt::LeftButton);
        fixture.run(2100ms);
        const QString last = fixture.find<QLabel>("Label2")->text();
        QTemporaryDir elsewhere;
        const QString before = QDir::currentPath();
        // An empty current folder makes sure that start() without a path finds no list lying there
        // and has to fall back on what was remembered.
        QDir::setCurrent(elsewhere.path());
        MainWindow again(fixture.manual);
        again.start();
        // Put back before the checks, since a failed one leaves the function at once and later
        // tests would then run in the wrong folder.
        QDir::setCurrent(before);
        QVERIFY(again.isVisible());
        again.logic().menuChosen({window::Command::History});
        auto *shown = again.findChild<QDialog *>(QStringLiteral("historyWindow"));
        QVERIFY(shown);
        // The first row must be the draw made after the clearing, which shows that both the list
        // and its draws came from the saved state.
        QCOMPARE(shown->findChild<QTableWidget *>(QStringLiteral("historyDraws"))->item(0, 1)->text(), last);
        again.close();
    }

    // Rows with bytes have them written to a new file, and rows without take a ready workbook from
    // the fixtures folder. An empty prompt means that the list must be refused. The CSV row has a
    // heading and two pupils, so 2 names are expected and not 3.
    void aFileDroppedOnTheWindowBecomesTheClassList_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("prompt");
        QTest::newRow("a CSV list on the background")
            << ""
            << "三班.csv" << QByteArray("学号,姓名\n1,王小明\n2,李华\n") << "已读入 2 个名字";
        QTest::newRow("a text list on a field, not into it")
            << "s"
            << "三班.txt" << QByteArray("Dee\nEve\nFay\n") << "已读入 3 个名字";
        QTest::newRow("a workbook on the draw label")
            << "Label2"
            << "header_chinese.openpyxl.xlsx" << QByteArray() << "已读入 ";
        QTest::newRow("an Excel 97-2003 workbook with a title row")
            << "Label2"
            << "title_row.xlwt.xls" << QByteArray() << "已读入 5 个名字";
        QTest::newRow("a workbook with a title row over the heading")
            << ""
            << "title_row.openpyxl.xlsx" << QByteArray() << "已读入 5 个名字";
        // Begins like the ZIP archive an xlsx file is, but no archive follows, so the contents
        // have to be found unreadable after the name and the first bytes looked right.
        QTest::newRow("a broken workbook keeps the list")
            << ""
            << "坏.xlsx" << QByteArray("PK\x03\x04 broken") << "";
    }
    void aFileDroppedOnTheWindowBecomesTheClassList()
    {
        QFETCH(QString, target);
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, prompt);
        Fixture fixture;
        QVERIFY(fixture.show());
        QString path = fixture.dir.filePath(file);
        if (bytes.isEmpty()) {
            path = QStringLiteral(OSTREVANE_CLASSLIST_FIXTURES "/") + file;
        } else {
            QFile list(path);
            QVERIFY(list.open(QIODevice::WriteOnly));
            list.write(bytes);
        }
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        // The path is offered as text as well, as file managers may do. A field that took the drop
        // like ordinary text would put it among its digits, which the check on the time would
        // show.
        data.setText(path);
        QWidget *on = target.isEmpty() ? fixture.window.get() : fixture.window->findChild<QWidget *>(target);
        const QPoint at = target.isEmpty() ? QPoint(20, 150) : QPoint(on->width() / 2, on->height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(on, &enter);
        // In a real drag nothing is dropped on a target that refuses the enter event, so this
        // comes before the drop.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(on, &drop);
        QCOMPARE(fixture.time(), QStringLiteral("0 5 0"));
        if (prompt.isEmpty()) {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            QVERIFY2(box->text().contains(QStringLiteral("Excel")), qPrintable(box->text()));
            box->button(QMessageBox::Ok)->click();
            // After a refused file the old list must still be in use, beginning with Ann.
            QCOMPARE(fixture.window->logic().roster().studentName.at(0), std::string("Ann"));
            return;
        }
        QVERIFY2(fixture.find<QLabel>("Label3")->text().startsWith(prompt),
            qPrintable(fixture.find<QLabel>("Label3")->text()));
        // None of the dropped lists begins with Ann, so any other first name shows that the
        // default list was replaced and not added to.
        QVERIFY(fixture.window->logic().roster().studentName.at(0) != "Ann");
    }

private:
    // Lives as long as the test object, so the paths put into the environment stay valid for every
    // window; the folder is removed at the end.
    QTemporaryDir m_state;
};

// Creates the QApplication and runs the slots. The moc file included below it is needed because a
// class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
