#pragma once

#include "window/texts.h"

#include <algorithm>
#include <array>
#include <string_view>

// The window's look, the same for every front end: captions, control positions in twips, fonts.
namespace window {

inline constexpr std::string_view kCaption = "Ostrevane课堂教学工具——抽签&倒计时程序";
// The title of every message box: the product's short name, distinct from the window caption.
inline constexpr std::string_view kApplicationTitle = "Ostrevane";
inline constexpr std::string_view kClassListName = "student.txt";
// Looked for in this order where no list is named.
inline constexpr std::array<std::string_view, 3> kClassListNames {
    kClassListName, "student.xlsx", "student.csv"};
struct FileFilter
{
    std::string_view label;
    std::string_view patterns;
};
inline constexpr std::array<FileFilter, 2> kClassListFilters {{
    {"名单 (*.txt *.csv *.xlsx *.xls *.ods)", "*.txt;*.csv;*.xlsx;*.xls;*.ods"},
    {"所有文件 (*)", "*"},
}};

// 1/1440 inch: 15 to a pixel at 96 dpi.
inline constexpr int kTwipsPerInch = 1440;
inline constexpr int kTwipsPerPixelAt96Dpi = 15;

struct TwipsRect
{
    int left;
    int top;
    int width;
    int height;
};

inline constexpr int kClientWidth = 12855;
inline constexpr int kClientHeight = 4260;

enum class ControlKind {
    Label,
    TextField,
    Button,
};

struct FontSpec
{
    std::string_view face;
    double points;
    bool bold;
};

struct ControlSpec
{
    std::string_view name;
    ControlKind kind;
    std::string_view text;
    TwipsRect rect;
    FontSpec font;
    // The dialog control ID a Windows front end gives it, also what its test driver looks for.
    int id;
    // A label whose caption may be too long for it shrinks down to this size before it loses its middle
    // (still legible from the back of a class); 0: shown as it is.
    double fitFloorPoints = 0;
};

inline constexpr FontSpec kTimeFieldFont {"黑体", 72, true};
inline constexpr FontSpec kButtonFont {"隶书", 14.25, true};

// In creation order, which is also bottom to top: the fields lie over Label1 where they overlap it.
inline constexpr std::array<ControlSpec, 10> kControls {{
    {"Label4", ControlKind::Label, "", {120, 120, 3855, 375}, {"宋体", 15.75, true}, 1204},
    {"Label1", ControlKind::Label, "时      分      秒", {840, 600, 4575, 615}, {"宋体", 21.75, false}, 1201},
    {"Label3", ControlKind::Label, kDrawPrompt, {8400, 600, 3015, 495}, {"宋体", 21.75, false}, 1203, 15},
    {"Label2", ControlKind::Label, "", {7080, 1200, 5175, 1455}, {"宋体", 60, false}, 1202, 21},
    {"h", ControlKind::TextField, "0", {720, 1140, 1695, 1575}, kTimeFieldFont, 1001},
    {"m", ControlKind::TextField, "5", {2520, 1140, 1695, 1575}, kTimeFieldFont, 1002},
    {"s", ControlKind::TextField, "0", {4320, 1140, 1695, 1575}, kTimeFieldFont, 1003},
    {"Command1", ControlKind::Button, "开始/停止", {2280, 3120, 1935, 735}, kButtonFont, 1101},
    {"Command2", ControlKind::Button, "复位", {5640, 3120, 1935, 735}, kButtonFont, 1102},
    {"Command4", ControlKind::Button, "抽签", {8880, 3120, 1935, 735}, kButtonFont, 1104},
}};

// Tab order; the window opens with focus on the first.
inline constexpr std::array<std::string_view, 6> kFocusOrder {
    "m", "h", "s", "Command1", "Command2", "Command4"};

// Text colours: green digits on black in the fields, red names in the draw label.
struct Rgb
{
    int red;
    int green;
    int blue;
};
inline constexpr Rgb kFieldText {0, 255, 0};
inline constexpr Rgb kFieldBackground {0, 0, 0};
inline constexpr Rgb kDrawText {255, 0, 0};
// The digits in the warning before the end, and counting the time over.
inline constexpr Rgb kFieldWarningText {255, 176, 0};
inline constexpr Rgb kFieldOvertimeText {255, 0, 0};

// Where the layout goes on a surface: every position, size and font multiplied by one factor, then moved.
struct Placement
{
    double scale = 1;
    int left = 0;
    int top = 0;
};

struct PixelRect
{
    int left;
    int top;
    int width;
    int height;
};

// In full screen the whole layout grows by one factor, as large as the screen holds it, centred; the rest
// of the screen is the window's background.
[[nodiscard]] constexpr Placement FullScreenPlacement(int screenWidth, int screenHeight)
{
    constexpr double width = double(kClientWidth) / kTwipsPerPixelAt96Dpi;
    constexpr double height = double(kClientHeight) / kTwipsPerPixelAt96Dpi;
    const double scale = std::min(screenWidth / width, screenHeight / height);
    return {scale, static_cast<int>((screenWidth - width * scale) / 2),
        static_cast<int>((screenHeight - height * scale) / 2)};
}

// A rectangle of the layout in pixels at 96 dpi, placed.
[[nodiscard]] constexpr PixelRect Place(const TwipsRect &rect, const Placement &placement)
{
    const auto at = [&placement](int twips) {
        return static_cast<int>(twips * placement.scale / kTwipsPerPixelAt96Dpi + 0.5);
    };
    const int left = at(rect.left);
    const int top = at(rect.top);
    return {placement.left + left, placement.top + top, at(rect.left + rect.width) - left,
        at(rect.top + rect.height) - top};
}

[[nodiscard]] constexpr const ControlSpec &control(std::string_view name)
{
    for (const ControlSpec &spec : kControls) {
        if (spec.name == name) {
            return spec;
        }
    }
    return kControls.front();
}

} // namespace window
