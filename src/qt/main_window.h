#pragma once

#include "class_list_file.h"
#include "runtime/clock.h"
#include "window/host.h"
#include "window/text_fit.h"
#include "window/window_logic.h"

#include <QTimer>
#include <QWidget>

#include <array>

class QLabel;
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
    // The class list is read from classListPath, relative to the current folder unless absolute.
    explicit MainWindow(runtime::Clock &clock, const QString &classListPath = QStringLiteral("student.txt"),
        QWidget *parent = nullptr);

    // See WindowLogic::load.
    [[nodiscard]] bool load() { return m_logic.load(); }
    [[nodiscard]] window::WindowLogic &logic() { return m_logic; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void createControls();
    void chooseClassList();

    [[nodiscard]] QLineEdit *field(window::Field field) const;
    [[nodiscard]] QLabel *label(window::Label label) const;

    // window::Host
    [[nodiscard]] std::string fieldText(window::Field field) const override;
    void setFieldText(window::Field field, std::string_view text) override;
    void setFieldLocked(window::Field field, bool locked) override;
    void setCaption(window::Label label, std::string_view text) override;
    void beep() override;
    void showMessage(window::Message message, std::string_view text) override;
    void quit(int status) override;
    void scheduleWake(std::optional<runtime::SteadyTime> when) override;
    [[nodiscard]] window::ClassListFile readClassList() override;
    [[nodiscard]] std::string decodeLegacy(std::string_view bytes) override;
    [[nodiscard]] window::ClockReading readClock() override;

    runtime::Clock &m_clock;
    qtfront::ClassListFile m_classList;
    std::array<QLineEdit *, 3> m_fields {};
    std::array<QLabel *, 4> m_labels {};
    // The draw label's and the prompt's full font sizes, which a long caption shrinks from.
    std::array<int, 4> m_fullPixelSizes {};
    std::array<window::FittedCaptions, 4> m_fittedCaptions;
    QTimer m_wake;
    window::WindowLogic m_logic;
};
