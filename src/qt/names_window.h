#pragma once

#include "window/today_view.h"

#include <QDialog>
#include <QLabel>
#include <QStringList>

#include <functional>
#include <vector>

class QButtonGroup;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace qtfront {

// One cell of names: its lines painted a line and three tenths of a letter apart, as the grid was fitted
// for; a label still, so screen readers read its lines.
class NamesCell final : public QLabel
{
    Q_OBJECT

public:
    NamesCell(QWidget *parent, bool heading);

    void setLines(const QStringList &lines);
    void setPixelSize(int pixelSize);
    [[nodiscard]] const QStringList &lines() const { return m_lines; }
    [[nodiscard]] int pixelSize() const { return m_pixelSize; }
    // The font a line is painted in.
    [[nodiscard]] QFont lineFont(qsizetype line) const;
    [[nodiscard]] double lineHeight() const { return window::kNamesLineHeight * m_pixelSize; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList m_lines;
    // The first line is a group's heading, set apart in bold.
    bool m_heading;
    int m_pixelSize = 1;
};

// The cells of a names window, as large as they fit (FitNamesGrid), fitted again whenever it is resized.
class NamesGrid final : public QWidget
{
    Q_OBJECT

public:
    explicit NamesGrid(QWidget *parent);

    void setCells(const std::vector<QStringList> &cells, bool headings);
    [[nodiscard]] window::NamesGrid grid() const { return m_grid; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layOut();

    std::vector<NamesCell *> m_cells;
    bool m_headings = false;
    int m_lines = 0;
    // The widest line at window::kNamesMeasurePixels.
    int m_widest = 0;
    window::NamesGrid m_grid;
};

// 抽签结果 and 随机分组: names large enough for the back of the room, beside the main window and not blocking
// it. F11 fills the screen with it and back, Escape leaves full screen. Its buttons and the groups' choice
// only pass the request on.
class NamesWindow final : public QDialog
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void(window::NamesAction)> asked;
        std::function<void(window::GroupChoice)> choiceChanged;
        std::function<void()> closed;
    };

    NamesWindow(QWidget *parent, window::NamesWindow kind, Actions actions);

    void showView(const window::NamesView &view);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setFullScreen(bool on);
    void choiceEdited();
    [[nodiscard]] QRadioButton *choiceButton(window::GroupBy by) const;

    Actions m_actions;
    QLabel *m_summary;
    NamesGrid *m_grid;
    QWidget *m_choice;
    QButtonGroup *m_by;
    QSpinBox *m_value;
    QPushButton *m_regroup;
    // Where the window was before full screen, to go back to.
    QRect m_normalGeometry;
};

} // namespace qtfront
