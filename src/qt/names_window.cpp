/*
 * Shows lists of names as a grid of cells whose letters grow and shrink with the window.
 * NamesWindow::showView converts a view's lines and hands them to NamesGrid, which measures them
 * at one reference size and fits columns and letter size from those measures, again after each
 * resize; each NamesCell then paints its own lines. Buttons, shortcuts and the group choice only
 * call the Actions callbacks, and new contents come in through showView.
 */
#include "names_window.h"

#include "fonts.h"
#include "window/texts.h"

#include <QButtonGroup>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace qtfront {

namespace {

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A plain face of even spacing, read easily from afar; the window's 黑体 has half-width letters of a
// fixed width, which leave wide gaps in "1. 张三".
QString namesFace()
{
    // The first installed candidate wins. The search runs once per process, so a font installed
    // later is not noticed.
    static const QString face = [] {
        const QStringList installed = QFontDatabase::families();
        for (const QString &candidate :
            {QStringLiteral("Microsoft YaHei"), QStringLiteral("Noto Sans CJK SC"),
                QStringLiteral("Source Han Sans SC"), QStringLiteral("WenQuanYi Zen Hei")}) {
            if (installed.contains(candidate, Qt::CaseInsensitive)) {
                return candidate;
            }
        }
        return QStringLiteral("黑体");
    }();
    return face;
}

QFont namesFont(int pixelSize, bool bold)
{
    QFont font = classicFont(namesFace(), 12, bold);
    // The pixel size replaces the 12 given above. Qt rejects pixel sizes of zero or less, hence
    // the floor of 1.
    font.setPixelSize(std::max(pixelSize, 1));
    return font;
}

// Groups stand a blank line apart, or each column reads as one long list: half above a group, half below.
constexpr int kGroupGapLines = 1;

QPushButton *createButton(QWidget *parent, std::string_view text, const char *name)
{
    auto *button = new QPushButton(fromUtf8(text), parent);
    button->setObjectName(QLatin1String(name));
    // No button answers Enter: it ends typing in the number without closing anything.
    button->setAutoDefault(false);
    return button;
}

} // namespace

// Whether a cell has a heading is fixed for its lifetime; NamesGrid::setCells makes new cells when
// that changes.
NamesCell::NamesCell(QWidget *parent, bool heading)
    : QLabel(parent)
    , m_heading(heading)
{
    setTextFormat(Qt::PlainText);
}

void NamesCell::setLines(const QStringList &lines)
{
    m_lines = lines;
    // paintEvent draws from m_lines, not from this text; the joined text is what the label reports
    // to others, such as screen readers.
    setText(lines.join(QLatin1Char('\n')));
    update();
}

void NamesCell::setPixelSize(int pixelSize)
{
    // The grid passes the size to every cell on each layout, so an unchanged one must not cost a
    // repaint.
    if (pixelSize != m_pixelSize) {
        m_pixelSize = pixelSize;
        update();
    }
}

QFont NamesCell::lineFont(qsizetype line) const
{
    // Only the first line of a heading cell is bold; setCells measures by the same rule, and the
    // two must agree or the widths come out wrong.
    return namesFont(m_pixelSize, m_heading && line == 0);
}

// QLabel's own painting is not called, so the text appears once, at the grid's size. Each line is
// centred in its line height: with a line of 30, ascent 20 and descent 5, the second line of a
// heading cell has its baseline at 15 + 30 + 2.5 + 20 = 67.5.
void NamesCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const double line = lineHeight();
    // The column's gap shared by the two sides of the line.
    const double left = window::kNamesColumnGap / 2 * m_pixelSize;
    const double lead = m_heading ? line * kGroupGapLines / 2 : 0.0;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const QFont font = lineFont(i);
        const QFontMetricsF metrics(font);
        painter.setFont(font);
        const double baseline = lead + static_cast<double>(i) * line
            + (line - metrics.ascent() - metrics.descent()) / 2 + metrics.ascent();
        painter.drawText(QPointF(left, baseline), m_lines[i]);
    }
}

NamesGrid::NamesGrid(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("names"));
    setMinimumSize(120, 80);
}

void NamesGrid::setCells(const std::vector<QStringList> &cells, bool headings)
{
    // Existing cells cannot switch between heading and plain, so all are replaced; otherwise they
    // are reused and only the surplus or shortage is dealt with below.
    if (headings != m_headings) {
        qDeleteAll(m_cells);
        m_cells.clear();
        m_headings = headings;
    }
    while (m_cells.size() > cells.size()) {
        delete m_cells.back();
        m_cells.pop_back();
    }
    while (m_cells.size() < cells.size()) {
        m_cells.push_back(new NamesCell(this, headings));
    }
    // Measured once a view, at the size the grid is fitted from.
    const QFontMetrics plain(namesFont(window::kNamesMeasurePixels, false));
    const QFontMetrics bold(namesFont(window::kNamesMeasurePixels, true));
    m_lines = 0;
    m_widest = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const QStringList &lines = cells[i];
        m_cells[i]->setLines(lines);
        // The longest cell sets the line count and the widest line sets the width for the whole
        // grid, so all cells share one size.
        m_lines = std::max(m_lines, static_cast<int>(lines.size()));
        for (qsizetype line = 0; line < lines.size(); ++line) {
            const QFontMetrics &metrics = headings && line == 0 ? bold : plain;
            m_widest = std::max(m_widest, metrics.horizontalAdvance(lines[line]));
        }
    }
    layOut();
}

void NamesGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void NamesGrid::layOut()
{
    // The gap counts as one more line in every group's height, matching the half line that
    // paintEvent leaves above the heading.
    const int gap = m_headings ? kGroupGapLines : 0;
    m_grid = window::FitNamesGrid(m_cells.size(), m_lines + gap, m_widest, width(), height());
    // No usable size means no names are shown. Leaving here also keeps such a result out of the
    // divisions by columns below.
    if (m_grid.pixelSize <= 0) {
        for (NamesCell *cell : m_cells) {
            cell->hide();
        }
        return;
    }
    const int size = m_grid.pixelSize;
    const int columns = m_grid.columns;
    // Rounded up, so a part-filled last row counts: 7 cells in 3 columns give (7 + 2) / 3 = 3
    // rows.
    const int rows = static_cast<int>(
        (m_cells.size() + static_cast<std::size_t>(columns) - 1) / static_cast<std::size_t>(columns));
    // Each column as wide as its widest line and half a letter, no wider: the block stands in the middle.
    const double cellWidth = std::min(static_cast<double>(width()) / columns,
        (static_cast<double>(m_widest) / window::kNamesMeasurePixels + window::kNamesColumnGap) * size);
    const double line = window::kNamesLineHeight * size;
    const double cellHeight = line * (m_lines + gap);
    const double left = (width() - cellWidth * columns) / 2;
    const double top = (height() - cellHeight * rows) / 2;
    for (std::size_t i = 0; i < m_cells.size(); ++i) {
        // Cells fill row by row: in 3 columns, cell 4 stands in row 1, column 1, counted from 0.
        const int row = static_cast<int>(i) / columns;
        const int column = static_cast<int>(i) % columns;
        // Each cell ends where the next begins: none overlaps another by a rounded pixel.
        const auto at = [](double place) { return static_cast<int>(std::floor(place)); };
        const int x = at(left + cellWidth * column);
        const int y = at(top + cellHeight * row);
        // Width and height are differences of rounded edges, not rounded sizes. With cells 10.5
        // wide starting at 0, the edges are 0, 10 and 21, so the widths are 10 and 11 and no gap
        // opens.
        m_cells[i]->setGeometry(
            x, y, at(left + cellWidth * (column + 1)) - x, at(top + cellHeight * (row + 1)) - y);
        m_cells[i]->setPixelSize(size);
        // A new cell starts hidden when its parent is already on screen, and an earlier layout may
        // have hidden it, so each is shown here.
        m_cells[i]->show();
    }
}

// Both kinds get the same controls; the choice and the regroup button are merely hidden when the
// window is not for groups. The actions are called unchecked, so all of them must be set.
NamesWindow::NamesWindow(QWidget *parent, window::NamesWindow kind, Actions actions)
    : QDialog(parent)
    , m_actions(std::move(actions))
{
    const bool groups = kind == window::NamesWindow::Groups;
    setObjectName(groups ? QStringLiteral("groupsWindow") : QStringLiteral("resultsWindow"));
    setModal(false);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("summary"));
    m_summary->setTextFormat(Qt::PlainText);
    QFont summaryFont = m_summary->font();
    summaryFont.setPointSizeF(summaryFont.pointSizeF() * 1.5);
    m_summary->setFont(summaryFont);
    m_grid = new NamesGrid(this);

    // 随机分组's choice: by pupils a group or by groups, and how many; the number is named by the choice.
    m_choice = new QWidget(this);
    auto *bySize = new QRadioButton(fromUtf8(window::kGroupBySizeText), m_choice);
    bySize->setObjectName(QStringLiteral("bySize"));
    auto *byCount = new QRadioButton(fromUtf8(window::kGroupByCountText), m_choice);
    byCount->setObjectName(QStringLiteral("byCount"));
    m_by = new QButtonGroup(this);
    // The button ids are the GroupBy values themselves, which lets choiceEdited cast the checked
    // id back and choiceButton look a button up.
    m_by->addButton(bySize, static_cast<int>(window::GroupBy::Size));
    m_by->addButton(byCount, static_cast<int>(window::GroupBy::Count));
    m_value = new QSpinBox(m_choice);
    m_value->setObjectName(QStringLiteral("groupValue"));
    // A number typed is taken once it is whole (Enter, or the focus leaving), not at each digit.
    m_value->setKeyboardTracking(false);
    connect(m_by, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        // Switching the choice toggles two buttons, one off and one on; only the one turned on
        // reports, so a switch is told once.
        if (checked) {
            choiceEdited();
        }
    });
    connect(m_value, &QSpinBox::valueChanged, this, [this] { choiceEdited(); });
    auto *choiceLayout = new QHBoxLayout(m_choice);
    choiceLayout->setContentsMargins(0, 0, 0, 0);
    choiceLayout->addWidget(bySize);
    choiceLayout->addWidget(byCount);
    choiceLayout->addWidget(m_value);
    choiceLayout->addStretch();
    m_choice->setVisible(groups);

    auto *copyButton = createButton(this, window::kCopyButton, "copy");
    auto *exportButton = createButton(this, window::kExportButton, "export");
    m_regroup = createButton(this, window::kRegroupButton, "regroup");
    m_regroup->setVisible(groups);
    auto *closeButton = createButton(this, window::kCloseButton, "close");
    connect(copyButton, &QPushButton::clicked, this, [this] { m_actions.asked(window::NamesAction::Copy); });
    connect(
        exportButton, &QPushButton::clicked, this, [this] { m_actions.asked(window::NamesAction::Export); });
    connect(
        m_regroup, &QPushButton::clicked, this, [this] { m_actions.asked(window::NamesAction::Regroup); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    auto *copyKey = new QShortcut(QKeySequence::Copy, this);
    connect(copyKey, &QShortcut::activated, this, [this] { m_actions.asked(window::NamesAction::Copy); });
    auto *fullScreenKey = new QShortcut(Qt::Key_F11, this);
    connect(fullScreenKey, &QShortcut::activated, this, [this] { setFullScreen(!isFullScreen()); });
    // The close button, the title bar and Escape all end in this signal, so closed is reported
    // from one place.
    connect(this, &QDialog::finished, this, [this] {
        // Opened again, it opens as a window.
        if (isFullScreen()) {
            // The flag is cleared directly because showNormal would show the window again while it
            // is closing.
            setWindowState(windowState() & ~Qt::WindowFullScreen);
            setGeometry(m_normalGeometry);
        }
        m_actions.closed();
    });

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(copyButton);
    buttons->addWidget(exportButton);
    buttons->addWidget(m_regroup);
    buttons->addStretch();
    buttons->addWidget(closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_choice);
    // Only the grid stretches, so all spare height goes to the names.
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    resize(760, 520);
}

QRadioButton *NamesWindow::choiceButton(window::GroupBy by) const
{
    // The cast holds because the constructor puts only radio buttons into the group.
    return static_cast<QRadioButton *>(m_by->button(static_cast<int>(by)));
}

void NamesWindow::showView(const window::NamesView &view)
{
    setWindowTitle(fromUtf8(view.title));
    m_summary->setText(fromUtf8(view.summary));
    std::vector<QStringList> cells;
    cells.reserve(view.cells.size());
    for (const auto &cell : view.cells) {
        QStringList lines;
        for (const std::string &line : cell) {
            lines.push_back(fromUtf8(line));
        }
        cells.push_back(std::move(lines));
    }
    m_grid->setCells(cells, view.window == window::NamesWindow::Groups);
    m_choice->setVisible(view.hasChoice);
    if (view.hasChoice) {
        // The choice as the logic took it; setting it is no teacher's change.
        const QSignalBlocker byBlocker(m_by);
        const QSignalBlocker valueBlocker(m_value);
        choiceButton(view.choice.by)->setChecked(true);
        // The range goes before the value, since a spin box clamps to its current range: moving
        // from a most of 3 to 10 with value 8, the other order would leave 3. A most of 0 still
        // gives the range 1 to 1.
        m_value->setRange(1, std::max(view.choice.most, 1));
        m_value->setValue(view.choice.value);
        m_value->setAccessibleName(fromUtf8(
            view.choice.by == window::GroupBy::Size ? window::kGroupBySizeText : window::kGroupByCountText));
    }
    // A window already open is updated in place and does not take the focus again.
    if (!isVisible()) {
        show();
        raise();
        activateWindow();
    }
}

// Sends both halves of the choice whichever one changed. showView blocks the signals that lead
// here, so showing a view does not report a choice back.
void NamesWindow::choiceEdited()
{
    const auto by = static_cast<window::GroupBy>(m_by->checkedId());
    m_actions.choiceChanged(window::GroupChoice {by, m_value->value(), 0});
}

void NamesWindow::keyPressEvent(QKeyEvent *event)
{
    // Escape leaves full screen first; in a window it closes it, as a dialog's Escape does.
    if (event->key() == Qt::Key_Escape && isFullScreen()) {
        setFullScreen(false);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void NamesWindow::setFullScreen(bool on)
{
    if (on) {
        // Must be read before going full screen, when geometry() still gives the window's own
        // place. Turning full screen on twice would overwrite it, so callers check isFullScreen
        // first.
        m_normalGeometry = geometry();
        showFullScreen();
    } else {
        showNormal();
        setGeometry(m_normalGeometry);
    }
}

} // namespace qtfront
