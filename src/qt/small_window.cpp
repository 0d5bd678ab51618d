/*
 * Builds a small frameless window from a table of control specifications and keeps its captions,
 * colours and ring as the caller sets them. The constructor creates the controls, then finds them
 * again by object name to fill m_labels and connect the buttons. Button clicks go straight to the
 * clicked callback. Dragging runs through the three mouse handlers, which share m_grip, and the
 * final position goes to m_moved.
 */
#include "small_window.h"

#include "fonts.h"
#include "ring_widget.h"
#include "system_colors.h"
#include "window/ring_layout.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace qtfront {

namespace {

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QRect pixelRect(const window::TwipsRect &rect)
{
    const window::PixelRect placed = window::Place(rect, {});
    return {placed.left, placed.top, placed.width, placed.height};
}

QColor colour(const window::Rgb &rgb)
{
    return {rgb.red, rgb.green, rgb.blue};
}

// Sets the active and inactive groups alike, so the colours stay the same whether or not the
// window is active. Without the automatic fill a label would not paint its Window colour.
void setColours(QWidget *widget, const QColor &text, const QColor &background)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Window, background);
    }
    widget->setPalette(palette);
}

} // namespace

SmallWindow::SmallWindow(
    std::function<void(window::SmallButton)> clicked, std::function<void(window::ScreenPoint)> moved)
    : QWidget(nullptr,
        Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
            | Qt::WindowDoesNotAcceptFocus
            // Unmanaged on X11: a window manager puts a focused full-screen window above every window it
            // manages, even those marked above, but never above one it does not manage.
            | Qt::X11BypassWindowManagerHint)
    , m_moved(std::move(moved))
{
    setObjectName(QStringLiteral("smallWindow"));
    setWindowTitle(fromUtf8(window::kSmallWindowTitle));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(window::Place({0, 0, window::kSmallClientWidth, window::kSmallClientHeight}, {}).width,
        window::Place({0, 0, window::kSmallClientWidth, window::kSmallClientHeight}, {}).height);
    for (const window::ControlSpec &spec : window::kSmallControls) {
        QWidget *control = nullptr;
        if (spec.kind == window::ControlKind::Button) {
            auto *button = new QPushButton(fromUtf8(spec.text), this);
            // A click must leave the keyboard where it was: with the slides.
            button->setFocusPolicy(Qt::NoFocus);
            button->setAutoDefault(false);
            control = button;
        } else {
            auto *label = new QLabel(fromUtf8(spec.text), this);
            // Keeps a name containing markup characters such as < from being read as rich text.
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(Qt::AlignCenter);
            control = label;
        }
        // The lookups below find the controls by this name, so it must be set before them and
        // match what smallControl gives.
        control->setObjectName(fromUtf8(spec.name));
        control->setGeometry(pixelRect(spec.rect));
        control->setFont(classicFont(fromUtf8(spec.font.face), spec.font.points, spec.font.bold));
    }
    for (const window::SmallLabel id : {window::SmallLabel::Time, window::SmallLabel::Name}) {
        // The enum value is the index into an array of two, so Time and Name must be 0 and 1; at()
        // throws on anything else.
        m_labels.at(static_cast<std::size_t>(id))
            = findChild<QLabel *>(fromUtf8(window::smallControl(id).name));
    }
    // The time in the fields' colours, the name in the draw label's.
    setColours(label(window::SmallLabel::Time), colour(window::kFieldText), colour(window::kFieldBackground));
    setColours(label(window::SmallLabel::Name), colour(window::kDrawText), menuTextColor());
    for (const window::SmallButton id :
        {window::SmallButton::StartStop, window::SmallButton::Draw, window::SmallButton::Back}) {
        auto *button = findChild<QPushButton *>(fromUtf8(window::smallControl(id).name));
        // Each connection keeps its own copy of the callback and its id, which is why clicked is
        // not stored as a member.
        connect(button, &QPushButton::clicked, this, [clicked, id] { clicked(id); });
    }
    // Made after the labels, so that it lies over the time's black.
    m_ring = new RingWidget(this);
    m_ring->setGeometry(pixelRect(window::kSmallRingRect));
}

void SmallWindow::setRing(const window::RingView &ring)
{
    m_ring->setView(ring);
}

QLabel *SmallWindow::label(window::SmallLabel id) const
{
    return m_labels.at(static_cast<std::size_t>(id));
}

void SmallWindow::setCaption(window::SmallLabel id, const window::Caption &caption)
{
    QLabel *target = label(id);
    QFont font = target->font();
    font.setPixelSize(caption.pixelSize);
    if (target->font() != font) {
        target->setFont(font);
    }
    target->setText(fromUtf8(caption.text));
    // The full text is given to screen readers only when the caption was shortened. When both are
    // equal the accessible name is emptied, and the label's own text is read instead.
    const QString whole = caption.text == caption.whole ? QString() : fromUtf8(caption.whole);
    if (target->accessibleName() != whole) {
        target->setAccessibleName(whole);
    }
}

// Changes only the text colour between stages; the background stays that of the fields. The
// description puts the stage into words for those who cannot see the colour.
void SmallWindow::setTimeStage(window::FieldStage stage)
{
    QLabel *time = label(window::SmallLabel::Time);
    setColours(time, colour(window::fieldTextColour(stage)), colour(window::kFieldBackground));
    time->setAccessibleDescription(fromUtf8(window::stageDescription(stage)));
}

// The width inside the label's frame and margins, in pixels: the room its text really has.
int SmallWindow::labelWidth(window::SmallLabel id) const
{
    return label(id)->contentsRect().width();
}

void SmallWindow::mousePressEvent(QMouseEvent *event)
{
    // Held anywhere but on a button (labels pass the mouse on), the window follows the mouse.
    if (event->button() == Qt::LeftButton) {
        // With the pointer at (510, 320) and the window at (500, 300) the grip is (10, 20). Moving
        // the pointer to (610, 420) then puts the window at (600, 400), so the same spot stays
        // under the mouse.
        m_grip = event->globalPosition().toPoint() - pos();
    }
}

void SmallWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (m_grip) {
        move(event->globalPosition().toPoint() - *m_grip);
    }
}

void SmallWindow::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing another button leaves the drag going, since only the left one started it.
    if (m_grip && event->button() == Qt::LeftButton) {
        m_grip.reset();
        // Reported once, when the drag ends, and not for each step. A press and release without
        // movement reports the unchanged position too.
        m_moved({pos().x(), pos().y()});
    }
}

} // namespace qtfront
