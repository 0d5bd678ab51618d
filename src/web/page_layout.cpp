/*
 * Turns the window's constant layout tables, and the menu items handed in, into JSON and CSS text
 * by plain string building. layoutJson writes the main window from control for looks and
 * placesJson for geometry, while smallLayoutJson puts both into one object for each control. Texts
 * pass through jsonString on their way into the JSON, so escaping is decided in one place. Nothing
 * here keeps state between calls, so the functions can be called in any order.
 */
#include "page_layout.h"

#include "window/ring_layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

namespace webfront {

namespace {

// Pairs a face as the layout table names it with the CSS family list that stands for it. Both
// views point at string literals, so they stay valid for the whole run.
struct Face
{
    std::string_view face;
    // Goes into CSS as it stands, so names are already quoted where needed and the list ends in a
    // generic family.
    std::string_view families;
};

// The first two of 黑体 have half-width digits, as the Windows face: 48 px a digit at 72 pt.
constexpr std::array<Face, 3> kFaces {{
    {"黑体",
        R"("黑体", SimHei, "Heiti SC", "WenQuanYi Zen Hei Mono", "WenQuanYi Zen Hei", "Noto Sans CJK SC", sans-serif)"},
    {"宋体", R"("宋体", SimSun, "Songti SC", "AR PL UMing CN", "Noto Serif CJK SC", serif)"},
    {"隶书", R"("隶书", LiSu, STLiti, "AR PL UKai CN", "WenQuanYi Zen Hei", serif)"},
}};

// The screen reader's name of each field, by its unit as Label1 shows it above them.
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kFieldNames {{
    {"h", "时"},
    {"m", "分"},
    {"s", "秒"},
}};

} // namespace

// Works byte by byte: only quotes, backslashes, control characters and "<" are rewritten, so the
// bytes of a UTF-8 character pass through unchanged. An empty text gives just the two quotes.
std::string jsonString(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '<':
            // The JSON is written into the page inside a script element, which "</" would end.
            out += "\\u003c";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                constexpr std::string_view hex = "0123456789abcdef";
                out += "\\u00";
                out += hex[static_cast<unsigned char>(c) >> 4];
                out += hex[static_cast<unsigned char>(c) & 15];
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

namespace {

std::string quoted(std::string_view text)
{
    return jsonString(text);
}

// The result is already a JSON string with its quotes, such as "rgb(255,0,0)", so callers append
// it without quoting it again.
std::string colour(const window::Rgb &rgb)
{
    return quoted("rgb(" + std::to_string(rgb.red) + "," + std::to_string(rgb.green) + ","
        + std::to_string(rgb.blue) + ")");
}

std::string_view kindName(window::ControlKind kind)
{
    switch (kind) {
    case window::ControlKind::Label:
        return "label";
    case window::ControlKind::TextField:
        return "field";
    case window::ControlKind::Button:
        return "button";
    }
    // Reached only by a value outside the enumerators. With no default case above, a compiler can
    // warn when a new kind is left out.
    return {};
}

// The number the page sends back for a control's events (its Field, Button or SmallButton), so that
// the page copies no enum's order.
std::string eventIndex(std::string_view name)
{
    // The result starts with its own comma, so it must follow another member of the object. The
    // first matching name wins, and a name in none of the three lists yields nothing, which leaves
    // the control without an index. A new field or button has to be added to its list here to get
    // one.
    for (const window::Field field : {window::Field::H, window::Field::M, window::Field::S}) {
        if (window::controlName(field) == name) {
            return ",\"index\":" + std::to_string(static_cast<int>(field));
        }
    }
    for (const window::Button button :
        {window::Button::Command1, window::Button::Command2, window::Button::Command4}) {
        if (window::controlName(button) == name) {
            return ",\"index\":" + std::to_string(static_cast<int>(button));
        }
    }
    for (const window::SmallButton button :
        {window::SmallButton::StartStop, window::SmallButton::Draw, window::SmallButton::Back}) {
        if (window::smallControl(button).name == name) {
            return ",\"index\":" + std::to_string(static_cast<int>(button));
        }
    }
    return {};
}

std::string_view menuKindName(window::MenuItem::Kind kind)
{
    switch (kind) {
    // Leaves the switch to share the last return with values outside the enumerators.
    case window::MenuItem::Kind::Action:
        break;
    case window::MenuItem::Kind::Toggle:
        return "toggle";
    case window::MenuItem::Kind::Option:
        return "option";
    case window::MenuItem::Kind::Submenu:
        return "submenu";
    case window::MenuItem::Kind::Separator:
        return "separator";
    }
    return "action";
}

std::string control(const window::ControlSpec &entry)
{
    std::string json = "{\"name\":" + quoted(entry.name) + ",\"kind\":" + quoted(kindName(entry.kind))
        + ",\"text\":" + quoted(entry.text) + ",\"font\":" + quoted(fontFamilies(entry.font.face))
        + ",\"bold\":" + (entry.font.bold ? "true" : "false") + eventIndex(entry.name);
    // The tab index is the place in kFocusOrder counted from 1: the first name gets 1, the third
    // 3. A control not listed gets -1, which in HTML keeps it out of the Tab order.
    const auto focus = std::find(window::kFocusOrder.begin(), window::kFocusOrder.end(), entry.name);
    json += ",\"tabIndex\":"
        + std::to_string(
            focus == window::kFocusOrder.end() ? -1 : 1 + std::distance(window::kFocusOrder.begin(), focus));
    for (const auto &[name, unit] : kFieldNames) {
        if (name == entry.name) {
            json += ",\"accessibleName\":" + quoted(unit);
        }
    }
    if (entry.kind == window::ControlKind::TextField) {
        json += ",\"colour\":" + colour(window::kFieldText)
            + ",\"background\":" + colour(window::kFieldBackground);
    }
    // The draw label: red names on a dark panel, centred.
    if (entry.name == window::controlName(window::Label::Label2)) {
        json
            += ",\"colour\":" + colour(window::kDrawText) + ",\"background\":\"rgb(0,0,0)\",\"centred\":true";
    }
    // Asks frameWidth rather than testing the name again, so the flag and the width cannot
    // disagree.
    if (frameWidth(entry.name) > 0) {
        json += ",\"framed\":true";
    }
    return json + "}";
}

} // namespace

int frameWidth(std::string_view name)
{
    // The draw label's single-line border.
    return name == window::controlName(window::Label::Label2) ? 1 : 0;
}

// The face must match the table byte for byte. The result contains double quotes of its own, so it
// has to be quoted once more before it goes into JSON, as control does.
std::string fontFamilies(std::string_view face)
{
    for (const Face &known : kFaces) {
        if (known.face == face) {
            return std::string(known.families);
        }
    }
    // An unknown face is still tried by name: Arial becomes "Arial", sans-serif.
    return quoted(face) + ", sans-serif";
}

// The CSS font shorthand needs this order: weight before size, families last.
std::string cssFont(const window::FontSpec &font, int pixelSize)
{
    return std::string(font.bold ? "bold " : "") + std::to_string(pixelSize) + "px "
        + fontFamilies(font.face);
}

// Calls itself for each item's submenu, so the JSON nests as deep as the menu does. An item
// without children gets an empty array, and so does an empty menu.
std::string menuJson(const std::vector<window::MenuItem> &items)
{
    std::string json = "[";
    for (const window::MenuItem &item : items) {
        // A length of 1 means only the opening bracket is written, so the first item takes no
        // comma before it.
        json += (json.size() == 1 ? "{" : ",{");
        json += "\"kind\":" + quoted(menuKindName(item.kind)) + ",\"text\":" + quoted(item.text) + ",\"key\":"
            + quoted(item.shortcut) + ",\"command\":" + std::to_string(static_cast<int>(item.choice.command))
            + ",\"value\":" + std::to_string(item.choice.value) + ",\"checked\":"
            + (item.checked ? "true" : "false") + ",\"enabled\":" + (item.enabled ? "true" : "false")
            + ",\"items\":" + menuJson(item.items) + "}";
    }
    return json + "]";
}

int pixelSize(double points, double scale)
{
    // CSS has 96 pixels to the inch and 72 points: 72 points at scale 1 give 96 pixels, 9 points
    // at scale 1.5 give 18. lround takes the nearest whole pixel, so 10 points give 13.
    return static_cast<int>(std::lround(points * 96.0 / 72.0 * scale));
}

std::string placesJson(const window::Placement &placement)
{
    std::string json = "[";
    for (const window::ControlSpec &entry : window::kControls) {
        // The rectangle and the font size below come from the same placement, so text and control
        // scale together.
        const window::PixelRect rect = window::Place(entry.rect, placement);
        json += (json.size() == 1 ? "[" : ",[") + quoted(entry.name) + "," + std::to_string(rect.left) + ","
            + std::to_string(rect.top) + "," + std::to_string(rect.width) + "," + std::to_string(rect.height)
            + "," + std::to_string(pixelSize(entry.font.points, placement.scale)) + "]";
    }
    return json + "]";
}

std::string smallLayoutJson()
{
    std::string json = "{\"title\":" + quoted(window::kSmallWindowTitle) + ",\"width\":"
        + std::to_string(window::kSmallClientWidth / window::kTwipsPerPixelAt96Dpi) + ",\"height\":"
        + std::to_string(window::kSmallClientHeight / window::kTwipsPerPixelAt96Dpi) + ",\"controls\":[";
    for (std::size_t i = 0; i < window::kSmallControls.size(); ++i) {
        const window::ControlSpec &entry = window::kSmallControls[i];
        // The empty placement stands for the layout as designed, so these places are fixed and do
        // not follow the main window's scale.
        const window::PixelRect rect = window::Place(entry.rect, {});
        // The name is made a std::string because two string literals cannot be joined with +. The
        // font goes out as one finished CSS value, unlike in control, where the size is left to
        // the places. Points become pixels by 4/3, and the added 0.5 rounds before the cast cuts:
        // 12 points give 16.5, then 16.
        json += (i == 0 ? "{" : ",{") + std::string("\"name\":") + quoted(entry.name) + ",\"kind\":"
            + quoted(kindName(entry.kind)) + eventIndex(entry.name) + ",\"text\":" + quoted(entry.text)
            + ",\"font\":" + quoted(cssFont(entry.font, static_cast<int>(entry.font.points * 4 / 3 + 0.5)))
            + ",\"rect\":[" + std::to_string(rect.left) + "," + std::to_string(rect.top) + ","
            + std::to_string(rect.width) + "," + std::to_string(rect.height) + "]";
        // The time in the fields' colours, the name in the draw label's.
        if (entry.name == window::smallControl(window::SmallLabel::Time).name) {
            json += ",\"colour\":" + colour(window::kFieldText)
                + ",\"background\":" + colour(window::kFieldBackground);
        } else if (entry.name == window::smallControl(window::SmallLabel::Name).name) {
            json += ",\"colour\":" + colour(window::kDrawText) + ",\"background\":\"rgb(0,0,0)\"";
        }
        // Closed only here because the colours above are optional members of the same object.
        json += "}";
    }
    return json + "]}";
}

std::string layoutJson()
{
    std::string json = "{\"caption\":" + quoted(window::kCaption) + ",\"width\":"
        + std::to_string(window::kClientWidth / window::kTwipsPerPixelAt96Dpi) + ",\"height\":"
        + std::to_string(window::kClientHeight / window::kTwipsPerPixelAt96Dpi) + ",\"classLists\":[";
    for (std::size_t i = 0; i < window::kClassListNames.size(); ++i) {
        json += (i == 0 ? "" : ",") + quoted(window::kClassListNames[i]);
    }
    // The places and the controls after them both follow the order of kControls, so entry i of one
    // belongs to entry i of the other. A place carries its control's name as well.
    json += "],\"ringEdge\":" + colour(window::kRingEdge) + ",\"places\":" + placesJson({})
        + ",\"controls\":[";
    for (std::size_t i = 0; i < window::kControls.size(); ++i) {
        json += (i == 0 ? "" : ",") + control(window::kControls[i]);
    }
    return json + "]}";
}

} // namespace webfront
