#include "away_window.h"

#include "window/texts.h"
#include "window/today_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace qtfront {

namespace {

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

AwayWindow::AwayWindow(QWidget *parent, Actions actions)
    : QDialog(parent)
    , m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("awayWindow"));
    setModal(false);
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("awayNote"));
    m_note->setTextFormat(Qt::PlainText);
    m_note->setWordWrap(true);
    // A list view rather than a box a name: a class of a thousand stays quick, and it scrolls by itself.
    // Space toggles the box of the current name.
    m_names = new QListWidget(this);
    m_names->setObjectName(QStringLiteral("awayNames"));
    m_names->setAccessibleName(fromUtf8(window::kAwayTitle));
    m_names->setSelectionMode(QAbstractItemView::SingleSelection);
    m_names->setUniformItemSizes(true);
    m_note->setBuddy(m_names);
    connect(m_names, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        m_actions.changed(static_cast<std::size_t>(m_names->row(item)), item->checkState() == Qt::Checked);
    });
    auto *closeButton = new QPushButton(fromUtf8(window::kCloseButton), this);
    closeButton->setObjectName(QStringLiteral("close"));
    closeButton->setAutoDefault(false);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    // Closed by its button, its title bar or Escape.
    connect(this, &QDialog::finished, this, [this] { m_actions.closed(); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_note);
    layout->addWidget(m_names, 1);
    layout->addLayout(buttons);
    resize(380, 520);
}

void AwayWindow::showView(const window::AwayView &view)
{
    setWindowTitle(fromUtf8(view.title));
    m_note->setText(fromUtf8(view.note));
    m_names->setAccessibleDescription(m_note->text());
    // The view comes back after every box changed: the boxes follow it, and the current name and the
    // scrolled place stay where the teacher left them. The change made here is no teacher's.
    const QSignalBlocker blocker(m_names);
    const int rows = static_cast<int>(view.rows.size());
    bool same = m_names->count() == rows;
    for (int row = 0; same && row < rows; ++row) {
        same = m_names->item(row)->text() == fromUtf8(view.rows[static_cast<std::size_t>(row)].name);
    }
    if (!same) {
        m_names->clear();
        for (const auto &name : view.rows) {
            auto *item = new QListWidgetItem(fromUtf8(name.name), m_names);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        }
        if (rows > 0) {
            m_names->setCurrentRow(0);
        }
    }
    for (int row = 0; row < rows; ++row) {
        m_names->item(row)->setCheckState(
            view.rows[static_cast<std::size_t>(row)].away ? Qt::Checked : Qt::Unchecked);
    }
    if (!isVisible()) {
        show();
        raise();
        activateWindow();
        m_names->setFocus();
    }
}

} // namespace qtfront
