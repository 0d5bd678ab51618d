#pragma once

#include "window/host.h"
#include "window/layout.h"
#include "window/menu.h"
#include "window/small_layout.h"

#include <string>
#include <string_view>
#include <vector>

namespace webfront {

// The CSS font of a face of the layout table: the Windows face first, then those other systems have.
[[nodiscard]] std::string fontFamilies(std::string_view face);
[[nodiscard]] std::string cssFont(const window::FontSpec &font, int pixelSize);

// The width of a control's frame on each side, in CSS pixels: its text has the rest.
[[nodiscard]] int frameWidth(std::string_view name);

// A text as a JSON string, quotes included.
[[nodiscard]] std::string jsonString(std::string_view text);

// The pixel size of a font of this many points at a scale of the layout.
[[nodiscard]] int pixelSize(double points, double scale);

// Each control's place and font size for a placement of the layout, as JSON: [name, left, top, width,
// height, font pixels] in the layout table's order.
[[nodiscard]] std::string placesJson(const window::Placement &placement);

// Everything the page's script needs to build the window, as JSON: the caption, each control of the
// layout table in creation order with its text, font, colours and place in the tab order, and the places
// of the window as designed. The build writes it into the page, so that the window is drawn before the
// WebAssembly has started.
[[nodiscard]] std::string layoutJson();
// The small window over the slides, for page.js to build in a Picture-in-Picture window: its title, size
// and controls with their places in CSS pixels, fonts and colours.
[[nodiscard]] std::string smallLayoutJson();
// The window's menu for page.js to show: kind is MenuItem::Kind's number, command and value its choice.
[[nodiscard]] std::string menuJson(const std::vector<window::MenuItem> &items);

} // namespace webfront
