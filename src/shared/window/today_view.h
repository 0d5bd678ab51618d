#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace window {

// 今日缺席…: the class's names, each once in the list's order, with whether the pupil is away today.
struct AwayView
{
    struct Row
    {
        std::string name;
        bool away = false;
    };

    std::string title;
    // One line under the title: how many are away and that the marks clear tomorrow.
    std::string note;
    std::vector<Row> rows;
};

// The two windows that show names large for the room: the names of a draw of several, and the groups.
enum class NamesWindow {
    Results,
    Groups,
};

// What a names window's buttons ask.
enum class NamesAction {
    Copy,
    Export,
    Regroup,
};

// How the groups are made: so many pupils a group, or so many groups.
enum class GroupBy {
    Size,
    Count,
};

// The groups' choice as the 随机分组 window shows it: by what, how many, and the most its number offers.
struct GroupChoice
{
    GroupBy by = GroupBy::Size;
    int value = 4;
    int most = 4;

    friend bool operator==(const GroupChoice &, const GroupChoice &) = default;
};

// A names window's content: texts only, laid out large by each host (FitNamesGrid).
struct NamesView
{
    NamesWindow window = NamesWindow::Results;
    std::string title;
    // One line over the names ("抽出 3 人", "28 人，分成 7 组").
    std::string summary;
    // Each cell is shown as a block of lines: "1. 张三" alone, or a group's heading with its names.
    std::vector<std::vector<std::string>> cells;
    // The 随机分组 window's choice; only there.
    bool hasChoice = false;
    GroupChoice choice;
};

// The text size names are measured at to fit them (FitNamesGrid).
inline constexpr int kNamesMeasurePixels = 100;
// How a fitted grid is laid out, in letters (the grid's pixel size): a cell's lines stand this far apart,
// and a column is its widest line and this gap, half before the line and half after.
inline constexpr double kNamesLineHeight = 1.3;
inline constexpr double kNamesColumnGap = 0.5;

// How a names window lays its cells out: so many columns, each cell's lines at this pixel size.
struct NamesGrid
{
    int columns = 1;
    int pixelSize = 0;

    friend bool operator==(const NamesGrid &, const NamesGrid &) = default;
};

// The grid that shows CELLS cells of up to LINES lines each at the largest size in WIDTH x HEIGHT pixels:
// WIDEST is the widest line's width at kNamesMeasurePixels. Filled row by row, left to right.
[[nodiscard]] NamesGrid FitNamesGrid(std::size_t cells, int lines, int widest, int width, int height);

} // namespace window
