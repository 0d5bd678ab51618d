#include "main_window.h"

#include "beep.h"
#include "clock_text.h"
#include "draw_label.h"
#include "fonts.h"
#include "message_box.h"
#include "system_colors.h"
#include "text_decoding.h"
#include "time_field_edit.h"
#include "window/front_end.h"
#include "window/layout.h"
#include "window/records.h"
#include "window/ring_layout.h"

// The window's picture, compiled in as the pixels it is.
#include "icon.xpm"

#include <QAccessible>
#include <QActionGroup>
#include <QClipboard>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QShortcut>
#include <QStandardPaths>
#include <QTextStream>
#include <QWheelEvent>

#include <algorithm>
#include <vector>

namespace {

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Twips to device-independent pixels: 15 to a pixel at 96 dpi.
constexpr int pixels(int twips)
{
    return twips / window::kTwipsPerPixelAt96Dpi;
}

QRect pixelRect(const window::TwipsRect &rect, const window::Placement &placement)
{
    const window::PixelRect placed = window::Place(rect, placement);
    return {placed.left, placed.top, placed.width, placed.height};
}

QFont fontOf(const window::ControlSpec &spec, double scale)
{
    return qtfront::classicFont(fromUtf8(spec.font.face), spec.font.points * scale, spec.font.bold);
}

QColor colour(const window::Rgb &rgb)
{
    return {rgb.red, rgb.green, rgb.blue};
}

QWidget *createControl(QWidget *parent, const window::ControlSpec &spec)
{
    QWidget *control = nullptr;
    switch (spec.kind) {
    case window::ControlKind::Label: {
        auto *label = spec.name == window::controlName(window::Label::Label2)
            ? new qtfront::DrawLabel(fromUtf8(spec.text), parent)
            : new QLabel(fromUtf8(spec.text), parent);
        label->setTextFormat(Qt::PlainText);
        control = label;
        break;
    }
    case window::ControlKind::TextField: {
        // Its text comes once it has its font: a field lays out its text at once, and would load the
        // default face only to lay it out again.
        auto *field = new qtfront::TimeFieldEdit(parent);
        field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        QPalette palette = field->palette();
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            palette.setColor(group, QPalette::Text, colour(window::kFieldText));
            palette.setColor(group, QPalette::Base, colour(window::kFieldBackground));
        }
        field->setPalette(palette);
        control = field;
        break;
    }
    case window::ControlKind::Button: {
        auto *button = new QPushButton(fromUtf8(spec.text), parent);
        button->setAutoDefault(false);
        button->setDefault(false);
        control = button;
        break;
    }
    }
    control->setObjectName(fromUtf8(spec.name));
    control->setGeometry(pixelRect(spec.rect, {}));
    control->setFont(fontOf(spec, 1));
    if (auto *field = qobject_cast<QLineEdit *>(control)) {
        field->setText(fromUtf8(spec.text));
    }
    return control;
}

} // namespace

MainWindow::MainWindow(runtime::Clock &clock, QWidget *parent)
    : QWidget(parent,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , m_clock(clock)
    , m_store(qtfront::storeFolder())
    , m_globalKeys([this](window::GlobalKey key) { m_logic.globalKeyPressed(key); },
          [this](const std::vector<window::GlobalKey> &refused) { m_logic.globalKeysTaken(refused); })
    , m_logic(*this, clock)
{
    setObjectName(QStringLiteral("倒计时"));
    setWindowTitle(fromUtf8(window::kCaption));
    // From the pixels themselves: read from a file, Qt first lists its image format plugins.
    setWindowIcon(QIcon(QPixmap(ostrevane_icon)));
    resize(pixels(window::kClientWidth), pixels(window::kClientHeight));
    createControls();
    setAcceptDrops(true);
    m_wake.setSingleShot(true);
    m_wake.setTimerType(Qt::PreciseTimer);
    connect(&m_wake, &QTimer::timeout, this, [this] { m_logic.wake(); });
    // Once the system has moved the windows off a screen that went, the logic sees where they are.
    for (const auto signal : {&QGuiApplication::screenAdded, &QGuiApplication::screenRemoved}) {
        connect(qGuiApp, signal, this,
            [this] { QTimer::singleShot(0, this, [this] { m_logic.screensChanged(); }); });
    }
    for (const auto &binding : {std::pair {QKeySequence(Qt::Key_F11), window::Key::FullScreen},
             std::pair {QKeySequence(Qt::Key_Escape), window::Key::Escape},
             std::pair {QKeySequence(Qt::Key_F10), window::Key::SmallWindow}}) {
        auto *shortcut = new QShortcut(binding.first, this);
        const window::Key key = binding.second;
        connect(shortcut, &QShortcut::activated, this, [this, key] { m_logic.keyPressed(key); });
    }
}

void MainWindow::layOut(const window::Placement &placement)
{
    m_placement = placement;
    for (const window::ControlSpec &spec : window::kControls) {
        auto *control = findChild<QWidget *>(fromUtf8(spec.name));
        control->setGeometry(pixelRect(spec.rect, placement));
        control->setFont(fontOf(spec, placement.scale));
    }
    m_ring->setGeometry(pixelRect(window::kRingRect, placement));
    m_logic.layoutChanged();
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // In full screen the layout grows with the screen; a window keeps its controls where they are.
    const window::Placement placement = window::PlacementFor(isFullScreen(), width(), height());
    if (window::PlacementChanged(m_placement, placement)) {
        layOut(placement);
    }
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    m_logic.closing();
    QWidget::closeEvent(event);
}

void MainWindow::contextMenuEvent(QContextMenuEvent *event)
{
    // The window's own menu, on its background; from the keyboard (the menu key, Shift+F10) wherever the
    // focus is but in a field, which keeps its own menu for cutting and pasting.
    QPoint at = event->globalPos();
    if (event->reason() == QContextMenuEvent::Keyboard) {
        const QWidget *focus = focusWidget();
        if (focus != nullptr && fieldOf(focus)) {
            return;
        }
        if (focus != nullptr && focus != this) {
            at = focus->mapToGlobal(focus->rect().center());
        }
    } else if (childAt(event->pos()) != nullptr) {
        return;
    }
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("windowMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    fillMenu(menu, m_logic.menu());
    menu->popup(at);
}

void MainWindow::fillMenu(QMenu *menu, const std::vector<window::MenuItem> &items)
{
    QActionGroup *group = nullptr;
    for (const window::MenuItem &item : items) {
        using Kind = window::MenuItem::Kind;
        if (item.kind == Kind::Separator) {
            menu->addSeparator();
            continue;
        }
        if (item.kind == Kind::Submenu) {
            QMenu *submenu = menu->addMenu(fromUtf8(item.text));
            submenu->setEnabled(item.enabled);
            fillMenu(submenu, item.items);
            continue;
        }
        QAction *action = menu->addAction(fromUtf8(window::menuLabel(item)));
        action->setEnabled(item.enabled);
        if (item.kind == Kind::Option) {
            // Options next to each other are one group: the mark moves between them.
            if (group == nullptr) {
                group = new QActionGroup(menu);
            }
            action->setActionGroup(group);
        } else {
            group = nullptr;
        }
        if (item.kind != Kind::Action) {
            action->setCheckable(true);
            action->setChecked(item.checked);
        }
        connect(
            action, &QAction::triggered, this, [this, choice = item.choice] { m_logic.menuChosen(choice); });
    }
}

std::optional<window::Field> MainWindow::fieldOf(const QObject *object) const
{
    for (const window::Field id : {window::Field::H, window::Field::M, window::Field::S}) {
        if (object == field(id)) {
            return id;
        }
    }
    return std::nullopt;
}

void MainWindow::createControls()
{
    // A line edit lays out its empty text as it is made, in the font it inherits: with the window's
    // default one it would load a face and its fallbacks that the window never shows. The fields' own
    // font, lent to the window while they are made, is loaded once for what they show anyway; every
    // control gets its own font, and the window its default again.
    const auto field = std::find_if(window::kControls.begin(), window::kControls.end(),
        [](const window::ControlSpec &spec) { return spec.kind == window::ControlKind::TextField; });
    if (field != window::kControls.end()) {
        setFont(fontOf(*field, 1));
    }
    for (const window::ControlSpec &spec : window::kControls) {
        createControl(this, spec);
    }
    setFont(QFont());
    // Screen readers name each field by its unit, as Label1 shows it above them.
    const std::array units {QStringLiteral("时"), QStringLiteral("分"), QStringLiteral("秒")};
    for (const window::Field id : {window::Field::H, window::Field::M, window::Field::S}) {
        QLineEdit *edit = findChild<QLineEdit *>(fromUtf8(window::controlName(id)));
        edit->setAccessibleName(units.at(static_cast<std::size_t>(id)));
        edit->installEventFilter(this);
        m_fields.at(static_cast<std::size_t>(id)) = edit;
    }
    for (const window::Label id :
        {window::Label::Label1, window::Label::Label2, window::Label::Label3, window::Label::Label4}) {
        QLabel *label = findChild<QLabel *>(fromUtf8(window::controlName(id)));
        m_labels.at(static_cast<std::size_t>(id)) = label;
    }
    for (const window::Button id :
        {window::Button::Command1, window::Button::Command2, window::Button::Command4}) {
        auto *button = findChild<QPushButton *>(fromUtf8(window::controlName(id)));
        connect(button, &QPushButton::clicked, this, [this, id] { m_logic.clicked(id); });
    }

    m_ring = new qtfront::RingWidget(this);
    m_ring->setGeometry(pixelRect(window::kRingRect, {}));

    m_announcement = new QLabel(this);
    m_announcement->setObjectName(QStringLiteral("announcement"));
    m_announcement->setGeometry(0, 0, 0, 0);

    QLabel *draw = label(window::Label::Label2);
    draw->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    draw->setLineWidth(1);
    draw->setAlignment(Qt::AlignCenter);
    draw->setAutoFillBackground(true);
    QPalette drawPalette = draw->palette();
    drawPalette.setColor(QPalette::Window, qtfront::menuTextColor());
    drawPalette.setColor(QPalette::WindowText, colour(window::kDrawText));
    draw->setPalette(drawPalette);

    QWidget *previous = nullptr;
    for (const std::string_view name : window::kFocusOrder) {
        QWidget *next = findChild<QWidget *>(fromUtf8(name));
        if (previous != nullptr) {
            setTabOrder(previous, next);
        }
        previous = next;
    }
    findChild<QWidget *>(fromUtf8(window::kFocusOrder.front()))->setFocus();
}

QLineEdit *MainWindow::field(window::Field id) const
{
    return m_fields.at(static_cast<std::size_t>(id));
}

QLabel *MainWindow::label(window::Label id) const
{
    return m_labels.at(static_cast<std::size_t>(id));
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    const std::optional<window::Field> id = fieldOf(watched);
    if (!id) {
        return QWidget::eventFilter(watched, event);
    }
    // A file dropped on a field is a class list for the window, not text for the field.
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove
        || event->type() == QEvent::Drop) {
        auto *drop = static_cast<QDropEvent *>(event);
        if (listDropped(drop)) {
            return true;
        }
    }
    switch (event->type()) {
    case QEvent::Drop:
        // Text dropped from another program lands without the field ever having focus: put it in normal
        // form once the drop has been inserted.
        QTimer::singleShot(0, this, [this, id] { m_logic.fieldLeft(*id); });
        break;
    case QEvent::FocusOut:
        // A context menu takes focus for a moment without the user leaving the field.
        if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
            m_logic.fieldLeft(*id);
        }
        break;
    case QEvent::KeyPress: {
        const auto *press = static_cast<QKeyEvent *>(event);
        if (plusPressed(press)) {
            return true;
        }
        const Qt::KeyboardModifiers held = press->modifiers();
        if (window::MakesAnotherShortcut({.shift = held.testFlag(Qt::ShiftModifier),
                .control = held.testFlag(Qt::ControlModifier),
                .alt = held.testFlag(Qt::AltModifier),
                .meta = held.testFlag(Qt::MetaModifier)})) {
            break;
        }
        const std::array<std::pair<int, window::Key>, 4> keys {
            {{Qt::Key_Up, window::Key::Up}, {Qt::Key_Down, window::Key::Down},
                {Qt::Key_PageUp, window::Key::PageUp}, {Qt::Key_PageDown, window::Key::PageDown}}};
        for (const auto &[qtKey, key] : keys) {
            if (press->key() == qtKey) {
                return m_logic.keyPressed(key, id);
            }
        }
        break;
    }
    case QEvent::Wheel: {
        static_assert(QWheelEvent::DefaultDeltasPerStep == window::kWheelPerNotch);
        m_logic.wheelTurned(*id, static_cast<QWheelEvent *>(event)->angleDelta().y());
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool MainWindow::plusPressed(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers held = event->modifiers();
    return event->key() == Qt::Key_Plus
        && !window::MakesAnotherCharacterShortcut({.shift = held.testFlag(Qt::ShiftModifier),
            .control = held.testFlag(Qt::ControlModifier),
            .alt = held.testFlag(Qt::AltModifier),
            .meta = held.testFlag(Qt::MetaModifier)})
        && m_logic.keyPressed(window::Key::AddMinute);
}

void MainWindow::keyPressEvent(QKeyEvent *event)
{
    // The buttons pass on the keys they do not use.
    if (!plusPressed(event)) {
        QWidget::keyPressEvent(event);
    }
}

bool MainWindow::listDropped(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    std::vector<window::DroppedKind> kinds;
    for (const QUrl &url : urls) {
        kinds.push_back(!url.isLocalFile()             ? window::DroppedKind::NotLocal
                : QFileInfo(url.toLocalFile()).isDir() ? window::DroppedKind::Folder
                                                       : window::DroppedKind::File);
    }
    const std::optional<std::size_t> list = window::ListAmongDropped(kinds);
    if (!list) {
        return false;
    }
    event->acceptProposedAction();
    if (event->type() == QEvent::Drop) {
        m_logic.listDropped(urls.at(static_cast<qsizetype>(*list)).toLocalFile().toStdString());
    }
    return true;
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    listDropped(event);
}

void MainWindow::dragMoveEvent(QDragMoveEvent *event)
{
    listDropped(event);
}

void MainWindow::dropEvent(QDropEvent *event)
{
    listDropped(event);
}

void MainWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Labels hand their mouse events on to the window: only the bare background opens the credits.
    if (childAt(event->position().toPoint()) == nullptr) {
        m_logic.backgroundDoubleClicked();
    }
}

std::string MainWindow::fieldText(window::Field id) const
{
    return field(id)->text().toStdString();
}

void MainWindow::setFieldText(window::Field id, std::string_view text)
{
    field(id)->setText(fromUtf8(text));
}

void MainWindow::setFieldLocked(window::Field id, bool locked)
{
    field(id)->setReadOnly(locked);
}

void MainWindow::setCaption(window::Label id, const window::Caption &caption)
{
    QLabel *target = label(id);
    QFont font = target->font();
    font.setPixelSize(caption.pixelSize);
    if (target->font() != font) {
        target->setFont(font);
    }
    target->setText(fromUtf8(caption.text));
    // A name shown with its middle left out is still read out whole.
    const QString whole = caption.text == caption.whole ? QString() : fromUtf8(caption.whole);
    if (target->accessibleName() != whole) {
        target->setAccessibleName(whole);
    }
}

int MainWindow::pixelSize(double points) const
{
    return qtfront::classicFont({}, points * m_placement.scale, false).pixelSize();
}

int MainWindow::labelWidth(window::Label id) const
{
    return label(id)->contentsRect().width();
}

int MainWindow::measureText(window::Label id, std::string_view text, int pixelSize) const
{
    QFont font = label(id)->font();
    font.setPixelSize(pixelSize);
    return QFontMetrics(font).horizontalAdvance(fromUtf8(text));
}

void MainWindow::showWindow()
{
    show();
    // Well after the first frame: start-up is not held up by it, and no draw comes that soon.
    QTimer::singleShot(1000, this, [this] { m_motion.look(); });
}

void MainWindow::prepareAlarm()
{
    // Once the tick that asks has been painted.
    QTimer::singleShot(0, this, [this] {
        qtfront::prepareBeep();
        if (m_timeUpBox.isNull()) {
            m_timeUpBox = qtfront::createMessage(this, window::Message::TimeUp);
            // Its native window too: creating that is most of what opening a box costs.
            m_timeUpBox->setText(QStringLiteral("时间到！"));
            m_timeUpBox->adjustSize();
            m_timeUpBox->winId();
        }
    });
}

void MainWindow::beep()
{
    qtfront::beep();
}

void MainWindow::playSound(sound::Sound sound)
{
    qtfront::playSound(sound);
}

void MainWindow::setFieldColors(window::FieldStage stage)
{
    const QColor text = colour(window::fieldTextColour(stage));
    const QString description = fromUtf8(window::stageDescription(stage));
    for (QLineEdit *edit : m_fields) {
        QPalette palette = edit->palette();
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            palette.setColor(group, QPalette::Text, text);
        }
        edit->setPalette(palette);
        edit->setAccessibleDescription(description);
    }
}

void MainWindow::showMessage(window::Message message, std::string_view text)
{
    const auto closed = [this, message](window::Answer answer) { m_logic.messageClosed(message, answer); };
    QPointer<QMessageBox> &open = m_openBoxes.at(static_cast<std::size_t>(message));
    if (message == window::Message::TimeUp && !m_timeUpBox.isNull()) {
        // Over the slides as the small window is: the lesson's time is over, so the box may take the focus.
        if (m_small && m_small->isVisible()) {
            m_timeUpBox->setWindowFlag(Qt::WindowStaysOnTopHint);
        }
        qtfront::openMessage(m_timeUpBox, message, fromUtf8(text), closed);
        open = m_timeUpBox;
        m_timeUpBox.clear();
        return;
    }
    // The class list's box comes before the window is shown, so it stands alone.
    QWidget *parent = message == window::Message::LoadError ? nullptr : this;
    open = qtfront::openMessage(parent, message, fromUtf8(text), closed);
}

void MainWindow::closeMessage(window::Message message)
{
    QPointer<QMessageBox> &open = m_openBoxes.at(static_cast<std::size_t>(message));
    if (!open.isNull()) {
        // Its answer no longer goes to the logic, which closed it.
        QObject::disconnect(open, &QMessageBox::finished, nullptr, nullptr);
        open->close();
        open.clear();
    }
}

void MainWindow::chooseClassList(std::string_view folder)
{
    QStringList filters;
    for (const window::FileFilter &filter : window::kClassListFilters) {
        filters << fromUtf8(filter.label);
    }
    auto *dialog = new QFileDialog(
        nullptr, fromUtf8(window::kChooseListTitle), fromUtf8(folder), filters.join(QStringLiteral(";;")));
    dialog->setObjectName(QStringLiteral("chooseClassListDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setWindowModality(Qt::ApplicationModal);
    connect(dialog, &QFileDialog::fileSelected, this,
        [this](const QString &path) { m_logic.classListChosen(path.toStdString()); });
    connect(dialog, &QFileDialog::rejected, this, [this] { m_logic.classListChosen(std::nullopt); });
    dialog->open();
}

void MainWindow::showHistory(const window::HistoryView &view)
{
    if (m_history.isNull()) {
        m_history = new qtfront::HistoryWindow(this,
            {[this] {
                 m_exportFrom = m_history.data();
                 m_exportTitle = fromUtf8(window::kHistoryTitle);
                 m_logic.historyExportAsked();
             },
                [this] { m_logic.historyClearAsked(); }, [this] { m_logic.historyClosed(); }});
    }
    m_history->showView(view);
}

void MainWindow::showAway(const window::AwayView &view)
{
    if (m_away.isNull()) {
        m_away = new qtfront::AwayWindow(this,
            {[this](std::size_t row, bool away) { m_logic.awayChanged(row, away); },
                [this] { m_logic.awayClosed(); }});
    }
    m_away->showView(view);
}

void MainWindow::showNames(const window::NamesView &view)
{
    const window::NamesWindow kind = view.window;
    QPointer<qtfront::NamesWindow> &names = m_names.at(static_cast<std::size_t>(kind));
    if (names.isNull()) {
        names = new qtfront::NamesWindow(this, kind,
            {[this, kind](window::NamesAction action) {
                 if (action == window::NamesAction::Export) {
                     m_exportFrom = m_names.at(static_cast<std::size_t>(kind)).data();
                     m_exportTitle = m_exportFrom->windowTitle();
                 }
                 m_logic.namesAsked(kind, action);
             },
                [this](window::GroupChoice choice) { m_logic.groupChoiceChanged(choice); },
                [this, kind] { m_logic.namesClosed(kind); }});
    }
    names->showView(view);
}

void MainWindow::copyText(std::string_view text)
{
    QGuiApplication::clipboard()->setText(fromUtf8(text));
}

void MainWindow::chooseExportFile(std::string_view fileName)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Over the window that asked: the history, or a names window.
    QWidget *from = m_exportFrom.isNull() ? static_cast<QWidget *>(this) : m_exportFrom.data();
    auto *dialog = new QFileDialog(
        from, m_exportTitle, QDir(folder).filePath(fromUtf8(fileName)), QStringLiteral("CSV (*.csv)"));
    dialog->setObjectName(QStringLiteral("exportDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(QStringLiteral("csv"));
    connect(dialog, &QFileDialog::fileSelected, this,
        [this](const QString &path) { m_logic.exportFileChosen(path.toStdString()); });
    connect(dialog, &QFileDialog::rejected, this, [this] { m_logic.exportFileChosen(std::nullopt); });
    dialog->open();
}

bool MainWindow::saveFile(std::string_view path, std::string_view bytes)
{
    QSaveFile file(fromUtf8(path));
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return file.commit();
}

void MainWindow::writeError(std::string_view text)
{
    QTextStream(stderr) << fromUtf8(text) << Qt::endl;
}

void MainWindow::setFullScreen(bool on)
{
    if (on) {
        m_normalGeometry = geometry();
        showFullScreen();
    } else {
        showNormal();
        setGeometry(m_normalGeometry);
    }
}

void MainWindow::holdScreenAwake(bool hold)
{
    m_screenSaver.hold(hold);
}

void MainWindow::quit(int status)
{
    QCoreApplication::exit(status);
}

void MainWindow::speak(std::string_view text)
{
    m_speech.say(std::string(text));
}

void MainWindow::stopSpeaking()
{
    m_speech.stop();
}

bool MainWindow::canSpeak()
{
    return m_speech.hasChineseVoice();
}

void MainWindow::announce(std::string_view text, window::Politeness politeness)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent event(m_announcement, fromUtf8(text));
    event.setPoliteness(politeness == window::Politeness::Assertive
            ? QAccessible::AnnouncementPoliteness::Assertive
            : QAccessible::AnnouncementPoliteness::Polite);
    QAccessible::updateAccessibility(&event);
#else
    // Before Qt 6.8 there is no announcement: the text becomes the name of a label of no size, and its
    // change of name is sent (by hand when the same text comes twice); what must cut in is also raised
    // as an alert.
    const QString name = fromUtf8(text);
    if (m_announcement->accessibleName() != name) {
        m_announcement->setAccessibleName(name);
    } else {
        QAccessibleEvent named(m_announcement, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&named);
    }
    if (politeness == window::Politeness::Assertive) {
        QAccessibleEvent alert(m_announcement, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
#endif
}

bool MainWindow::reducedMotion()
{
    return m_motion.reduced();
}

void MainWindow::scheduleWake(std::optional<runtime::SteadyTime> when)
{
    if (!when) {
        m_wake.stop();
        return;
    }
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*when - m_clock.now());
    m_wake.start(std::max(wait, std::chrono::milliseconds {0}));
}

std::string MainWindow::decodeLegacy(std::string_view bytes)
{
    return qtfront::decodeChineseCodePage(bytes);
}

window::WallTime MainWindow::readWallClock()
{
    const QDateTime now = QDateTime::currentDateTime();
    window::WallTime when;
    when.year = now.date().year();
    when.month = now.date().month();
    when.day = now.date().day();
    when.hour = now.time().hour();
    when.minute = now.time().minute();
    when.second = now.time().second();
    when.intoSecond = std::chrono::milliseconds(now.time().msec());
    return when;
}

std::string MainWindow::formatClock(const window::WallTime &when, window::ClockForm form)
{
    const QDateTime at(QDate(when.year, when.month, when.day), QTime(when.hour, when.minute, when.second));
    return qtfront::dateTimeText(at, QLocale::system(), form).toStdString();
}

void MainWindow::showSmallWindow(bool on, window::ScreenPoint at)
{
    // One of the two is always on the screen: the program never looks closed.
    if (on) {
        small().move(at.left, at.top);
        small().show();
        hide();
    } else {
        show();
        small().hide();
        activateWindow();
    }
}

qtfront::SmallWindow &MainWindow::small() const
{
    // Made when first opened: a second window of controls and faces is no part of the first frame.
    if (!m_small) {
        auto *self = const_cast<MainWindow *>(this);
        m_small = std::make_unique<qtfront::SmallWindow>(
            [self](window::SmallButton button) { self->m_logic.smallButtonClicked(button); },
            [self](window::ScreenPoint at) { self->m_logic.smallWindowMoved(at); });
        m_small->setRing(m_ring->view());
    }
    return *m_small;
}

void MainWindow::setSmallCaption(window::SmallLabel label, const window::Caption &caption)
{
    small().setCaption(label, caption);
}

void MainWindow::setSmallTimeColors(window::FieldStage stage)
{
    small().setTimeStage(stage);
}

std::vector<window::ScreenInfo> MainWindow::screens() const
{
    const QWidget *shown
        = m_small && m_small->isVisible() ? static_cast<const QWidget *>(m_small.get()) : this;
    std::vector<window::ScreenInfo> list;
    for (QScreen *screen : QGuiApplication::screens()) {
        const QRect area = screen->geometry();
        list.push_back({screen->name().toStdString(), {area.left(), area.top(), area.width(), area.height()},
            screen == shown->screen()});
    }
    return list;
}

void MainWindow::moveToScreen(std::size_t index)
{
    const QList<QScreen *> all = QGuiApplication::screens();
    QWidget *shown = m_small && m_small->isVisible() ? static_cast<QWidget *>(m_small.get()) : this;
    if (index >= static_cast<std::size_t>(all.size())) {
        return;
    }
    const auto found = all.begin() + static_cast<qsizetype>(index);
    if (shown->screen() == *found) {
        return;
    }
    // As far from the new screen's corner as from the old one's, wholly on it where it fits.
    const auto onto = [&found, shown](const QRect &frame) {
        const QRect from = shown->screen() != nullptr ? shown->screen()->availableGeometry() : QRect();
        const QRect to = (*found)->availableGeometry();
        const window::ScreenPoint offset {frame.left() - from.left(), frame.top() - from.top()};
        const window::ScreenPoint at = window::SmallWindowPlace(
            {{to.left(), to.top(), to.width(), to.height()}, frame.width(), frame.height()}, &offset);
        return QPoint(at.left, at.top);
    };
    const bool full = shown == this && isFullScreen();
    if (full) {
        // Full screen is left, and taken again on the new screen; the window comes back there after it.
        m_normalGeometry.moveTopLeft(onto(m_normalGeometry));
        showNormal();
    }
    const QRect frame = full ? m_normalGeometry : QRect(onto(shown->frameGeometry()), shown->size());
    // Another X screen is another desktop, where the window is made again: hidden while it is.
    const bool elsewhere = !shown->screen()->virtualSiblings().contains(*found);
    if (elsewhere) {
        shown->hide();
        shown->setScreen(*found);
    }
    shown->move(frame.topLeft());
    if (full) {
        showFullScreen();
    } else if (elsewhere) {
        shown->show();
    }
}

void MainWindow::setRing(const window::RingView &ring)
{
    m_ring->setView(ring);
    // A small window not made yet takes the ring when it is.
    if (m_small) {
        m_small->setRing(ring);
    }
}

int MainWindow::smallLabelWidth(window::SmallLabel label) const
{
    return small().labelWidth(label);
}

window::SmallWindowRoom MainWindow::smallWindowRoom() const
{
    const QWidget *shown = small().isVisible() ? static_cast<const QWidget *>(&small()) : this;
    const QScreen *screen = shown->screen();
    const QRect area = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    return {{area.left(), area.top(), area.width(), area.height()}, small().width(), small().height()};
}
