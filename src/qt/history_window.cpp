/*
 * Shows two read-only tables side by side with a row of buttons beneath. Text flows one way:
 * showView turns the view into rows of strings and fill writes them into the tables. No view is
 * kept, so the caller must call showView again after the records change. Export and clear only run
 * their callbacks and leave the tables as they are.
 */
#include "history_window.h"

#include "window/records.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qtfront {

namespace {

// The length is passed along because a string_view need not end in a null character.
QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QTableWidget *createTable(QWidget *parent, const char *name, const QStringList &headings)
{
    auto *table = new QTableWidget(0, static_cast<int>(headings.size()), parent);
    table->setObjectName(QLatin1String(name));
    table->setHorizontalHeaderLabels(headings);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

// Replaces the whole content: setRowCount drops surplus rows, so going from 5 rows to 3 removes
// rows 3 and 4, and setItem deletes the item it replaces. Each row needs a cell for every heading,
// or a reused row would keep its old text there.
void fill(QTableWidget *table, const std::vector<QStringList> &rows)
{
    table->setRowCount(static_cast<int>(rows.size()));
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        const QStringList &cells = rows[static_cast<std::size_t>(row)];
        for (int column = 0; column < cells.size(); ++column) {
            table->setItem(row, column, new QTableWidgetItem(cells[column]));
        }
    }
    table->resizeColumnsToContents();
}

QPushButton *createButton(QWidget *parent, std::string_view text, const char *name)
{
    auto *button = new QPushButton(fromUtf8(text), parent);
    button->setObjectName(QLatin1String(name));
    // In a dialog push buttons are auto-default, so Enter could otherwise trigger one of them.
    button->setAutoDefault(false);
    return button;
}

} // namespace

HistoryWindow::HistoryWindow(QWidget *parent, Actions actions)
    : QDialog(parent)
    , m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("historyWindow"));
    setModal(false);
    m_names = createTable(this, "historyNames",
        {fromUtf8(window::kHistoryNameHeading), fromUtf8(window::kHistoryCountHeading),
            fromUtf8(window::kHistoryLastHeading)});
    m_draws = createTable(
        this, "historyDraws", {fromUtf8(window::kHistoryTimeHeading), fromUtf8(window::kHistoryNameHeading)});
    auto *exportButton = createButton(this, window::kHistoryExport, "export");
    auto *clearButton = createButton(this, window::kHistoryClear, "clear");
    auto *closeButton = createButton(this, window::kHistoryClose, "close");
    // All three callbacks must be set: calling an empty std::function throws.
    connect(exportButton, &QPushButton::clicked, this, [this] { m_actions.exportAsked(); });
    connect(clearButton, &QPushButton::clicked, this, [this] { m_actions.clearAsked(); });
    // Closing hides the dialog without deleting it, so a later showView can reopen it.
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    // Closed by its button, its title bar or Escape.
    connect(this, &QDialog::finished, this, [this] { m_actions.closed(); });

    auto *tables = new QHBoxLayout;
    tables->addWidget(m_names);
    tables->addWidget(m_draws);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(exportButton);
    buttons->addWidget(clearButton);
    buttons->addStretch();
    buttons->addWidget(closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tables);
    layout->addLayout(buttons);
    resize(640, 420);
}

void HistoryWindow::showView(const window::HistoryView &view)
{
    setWindowTitle(fromUtf8(view.title));
    std::vector<QStringList> names;
    for (const auto &row : view.names) {
        // The cells follow the order of the headings given in the constructor.
        names.push_back({fromUtf8(row.name), QString::number(row.count), fromUtf8(row.last)});
    }
    fill(m_names, names);
    std::vector<QStringList> draws;
    for (const auto &draw : view.draws) {
        draws.push_back({fromUtf8(draw.time), fromUtf8(draw.name)});
    }
    fill(m_draws, draws);
    show();
    // For a dialog already open show changes nothing; raise brings it to the front.
    raise();
}

} // namespace qtfront
