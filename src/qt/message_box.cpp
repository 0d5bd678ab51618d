/*
 * Builds and opens message boxes from the list of answers that window::answers gives for a
 * message. createMessage turns each answer into a button tagged with a fixed object name, and
 * openMessage reads that name off the clicked button to find the answer again. The box itself
 * remembers no message, so both calls must be given the same one.
 */
#include "message_box.h"

#include "window/layout.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QPushButton>
#include <QSpacerItem>

namespace qtfront {

QString applicationTitle()
{
    return QString::fromUtf8(
        window::kApplicationTitle.data(), static_cast<qsizetype>(window::kApplicationTitle.size()));
}

namespace {

// A box as narrow as "时间到！" would cut its own title; like the system's boxes, widen it to fit.
void fitTitle(QMessageBox &box)
{
    // The cast relies on QMessageBox laying itself out in a grid; with any other layout the box
    // keeps its own width.
    auto *layout = qobject_cast<QGridLayout *>(box.layout());
    if (layout == nullptr) {
        return;
    }
    constexpr int kTitleBarButtons = 120;
    const int width = box.fontMetrics().horizontalAdvance(box.windowTitle()) + kTitleBarButtons;
    // The spacer takes a new row under all columns and has no height, so only its width counts: a
    // title 100 pixels wide asks for 220.
    layout->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
        layout->rowCount(), 0, 1, layout->columnCount());
}

// These names link a button to its answer, so they must stay distinct; they are never shown to the
// user.
const char *objectName(window::Answer answer)
{
    switch (answer) {
    case window::Answer::Ok:
        return "ok";
    case window::Answer::ChooseList:
        return "chooseClassList";
    case window::Answer::Quit:
        return "quit";
    case window::Answer::Clear:
        return "clear";
    case window::Answer::Cancel:
        return "cancel";
    }
    return "";
}

} // namespace

QMessageBox *createMessage(QWidget *parent, window::Message message)
{
    const QMessageBox::Icon icon
        = message == window::Message::LoadError ? QMessageBox::Critical : QMessageBox::NoIcon;
    auto *box = new QMessageBox(icon, applicationTitle(), {}, QMessageBox::NoButton, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextFormat(Qt::PlainText);
    const std::span<const window::AnswerSpec> answers = window::answers(message);
    for (const window::AnswerSpec &answer : answers) {
        // Comparing addresses works because the loop variable refers into the span itself; a copy
        // would never match.
        const bool last = &answer == &answers.back();
        const QString label
            = QString::fromUtf8(answer.label.data(), static_cast<qsizetype>(answer.label.size()));
        // OK stays the standard button, which Enter and Escape both press.
        QPushButton *button = answer.answer == window::Answer::Ok
            ? box->addButton(QMessageBox::Ok)
            : box->addButton(label, last ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
        // The standard OK button arrives with Qt's own caption, which the answer's label replaces
        // here.
        button->setText(label);
        button->setObjectName(QString::fromLatin1(objectName(answer.answer)));
        if (&answer == &answers.front()) {
            box->setDefaultButton(button);
        }
        if (last) {
            box->setEscapeButton(button);
        }
    }
    box->setWindowModality(parent != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    fitTitle(*box);
    box->ensurePolished();
    return box;
}

void openMessage(QMessageBox *box, window::Message message, const QString &text,
    std::function<void(window::Answer)> closed)
{
    box->setText(text);
    const std::span<const window::AnswerSpec> answers = window::answers(message);
    // The box is also the connection's context, so the callback cannot outlive it. The captured
    // span does not own its answers: they must stay alive until the box closes.
    QObject::connect(box, &QMessageBox::finished, box, [box, answers, closed = std::move(closed)] {
        // The last answer stands unless a clicked button's name matches another.
        window::Answer answer = answers.back().answer;
        for (const window::AnswerSpec &spec : answers) {
            if (box->clickedButton() != nullptr
                && box->clickedButton()->objectName() == QLatin1String(objectName(spec.answer))) {
                answer = spec.answer;
            }
        }
        closed(answer);
    });
    box->open();
}

QMessageBox *openMessage(
    QWidget *parent, window::Message message, const QString &text, std::function<void(window::Answer)> closed)
{
    QMessageBox *box = createMessage(parent, message);
    openMessage(box, message, text, std::move(closed));
    return box;
}

} // namespace qtfront
