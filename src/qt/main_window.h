#pragma once

#include "away_window.h"
#include "file_store.h"
#include "files.h"
#include "global_keys.h"
#include "history_window.h"
#include "motion.h"
#include "names_window.h"
#include "ring_widget.h"
#include "runtime/clock.h"
#include "screen_saver.h"
#include "small_window.h"
#include "speech.h"
#include "window/host.h"
#include "window/layout.h"
#include "window/window_logic.h"

#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <array>
#include <memory>
#include <vector>

class QLabel;
class QMenu;
class QLineEdit;
class QPushButton;

// The one window on Qt: builds the controls, forwards their events to the window's logic, and does what
// the logic asks of the toolkit. No rule lives here.
class MainWindow
    : public QWidget
    , private window::Host
{
    Q_OBJECT

public:
    explicit MainWindow(runtime::Clock &clock, QWidget *parent = nullptr);

    // See WindowLogic::start: the window shows once its class list has been read.
    void start(const std::optional<std::string> &list = std::nullopt) { m_logic.start(list); }
    [[nodiscard]] window::WindowLogic &logic() { return m_logic; }
    [[nodiscard]] qtfront::SmallWindow *smallWindow() const { return &small(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void createControls();
    // Puts every control at its place and size for the placement, then lets the logic fit the captions.
    void layOut(const window::Placement &placement);
    // Adds the logic's menu items to a menu; a choice goes back to the logic.
    void fillMenu(QMenu *menu, const std::vector<window::MenuItem> &items);
    [[nodiscard]] std::optional<window::Field> fieldOf(const QObject *object) const;
    // "+" on the main keyboard or the keypad: true when the logic used it.
    bool plusPressed(const QKeyEvent *event);
    // A file dragged over or dropped on the window: true when it is one, which becomes the class list.
    bool listDropped(QDropEvent *event);

    [[nodiscard]] QLineEdit *field(window::Field field) const;
    [[nodiscard]] QLabel *label(window::Label label) const;

    // window::Host
    [[nodiscard]] std::string fieldText(window::Field field) const override;
    void setFieldText(window::Field field, std::string_view text) override;
    void setFieldLocked(window::Field field, bool locked) override;
    void setCaption(window::Label label, const window::Caption &caption) override;
    [[nodiscard]] int pixelSize(double points) const override;
    [[nodiscard]] int labelWidth(window::Label label) const override;
    [[nodiscard]] int measureText(window::Label label, std::string_view text, int pixelSize) const override;
    void showWindow() override;
    void beep() override;
    void prepareAlarm() override;
    void playSound(sound::Sound sound) override;
    void setFieldColors(window::FieldStage stage) override;
    void showMessage(window::Message message, std::string_view text) override;
    void closeMessage(window::Message message) override;
    void chooseClassList(std::string_view folder) override;
    void showHistory(const window::HistoryView &view) override;
    void showAway(const window::AwayView &view) override;
    void showNames(const window::NamesView &view) override;
    void copyText(std::string_view text) override;
    void chooseExportFile(std::string_view fileName) override;
    bool saveFile(std::string_view path, std::string_view bytes) override;
    void writeError(std::string_view text) override;
    void setFullScreen(bool on) override;
    void holdScreenAwake(bool hold) override;
    void quit(int status) override;
    void speak(std::string_view text) override;
    void stopSpeaking() override;
    [[nodiscard]] bool canSpeak() override;
    void announce(std::string_view text, window::Politeness politeness) override;
    [[nodiscard]] bool reducedMotion() override;
    void scheduleWake(std::optional<runtime::SteadyTime> when) override;
    [[nodiscard]] window::FileSystem &files() override { return m_files; }
    [[nodiscard]] window::Store &store() override { return m_store; }
    [[nodiscard]] std::string decodeLegacy(std::string_view bytes) override;
    [[nodiscard]] window::WallTime readWallClock() override;
    [[nodiscard]] std::string formatClock(const window::WallTime &when, window::ClockForm form) override;
    [[nodiscard]] bool canShowSmallWindow() const override { return true; }
    void showSmallWindow(bool on, window::ScreenPoint at) override;
    void setSmallCaption(window::SmallLabel label, const window::Caption &caption) override;
    void setSmallTimeColors(window::FieldStage stage) override;
    [[nodiscard]] std::vector<window::ScreenInfo> screens() const override;
    void moveToScreen(std::size_t index) override;
    [[nodiscard]] bool offersGlobalKeys() const override { return m_globalKeys.offered(); }
    void setGlobalKeys(bool on) override { m_globalKeys.setOn(on); }
    void setRing(const window::RingView &ring) override;
    [[nodiscard]] int smallLabelWidth(window::SmallLabel label) const override;
    [[nodiscard]] window::SmallWindowRoom smallWindowRoom() const override;

    runtime::Clock &m_clock;
    qtfront::Files m_files;
    qtfront::FileStore m_store;
    QPointer<qtfront::HistoryWindow> m_history;
    QPointer<qtfront::AwayWindow> m_away;
    // 抽签结果 and 随机分组, by window::NamesWindow.
    std::array<QPointer<qtfront::NamesWindow>, 2> m_names;
    // The window whose 导出… asked for the file, to hold the chooser, and the chooser's title.
    QPointer<QWidget> m_exportFrom;
    QString m_exportTitle;
    std::array<QLineEdit *, 3> m_fields {};
    std::array<QLabel *, 4> m_labels {};
    qtfront::RingWidget *m_ring = nullptr;
    // What screen readers are told, as the name of a label of no size.
    QLabel *m_announcement = nullptr;
    QTimer m_wake;
    window::Placement m_placement;
    // Where the window was before full screen, to go back to.
    QRect m_normalGeometry;
    // Eighths of a degree the wheel turned short of a whole notch (touchpads give small steps).
    qtfront::ScreenSaverInhibitor m_screenSaver;
    // The alarm's box, built a few seconds ahead of the alarm.
    QPointer<QMessageBox> m_timeUpBox;
    // Each box open now, by its message, for the logic to close.
    std::array<QPointer<QMessageBox>, window::kMessageKinds> m_openBoxes;
    qtfront::MotionSetting m_motion;
    qtfront::Speech m_speech;
    qtfront::GlobalKeys m_globalKeys;
    // A window of its own, not a child: it shows while this one is hidden.
    [[nodiscard]] qtfront::SmallWindow &small() const;
    mutable std::unique_ptr<qtfront::SmallWindow> m_small;
    window::WindowLogic m_logic;
};
