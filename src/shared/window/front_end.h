#pragma once

#include "window/layout.h"

#include <cstddef>
#include <optional>
#include <span>

// What every front end decides about its toolkit's events in the same way: which keys are the window's,
// which of the files dropped is the class list, and when the controls must be placed again.
namespace window {

// The modifier keys held with a key; locks and the keypad are none.
struct KeyModifiers
{
    bool shift = false;
    bool control = false;
    bool alt = false;
    // The Windows or Command key.
    bool meta = false;
};

// A modifier with a key makes it another shortcut (the field's Shift+Up selects, the browser's or the
// system's own): the window leaves it alone.
[[nodiscard]] constexpr bool MakesAnotherShortcut(KeyModifiers held)
{
    return held.shift || held.control || held.alt || held.meta;
}

// A key known by the character it types ("+") may need Shift to be typed at all; the other modifiers
// still make it another shortcut.
[[nodiscard]] constexpr bool MakesAnotherCharacterShortcut(KeyModifiers held)
{
    return held.control || held.alt || held.meta;
}

enum class DroppedKind {
    File,
    Folder,
    // A link or text, nothing on this machine's disk.
    NotLocal,
};

// Of several things dropped at once, the one taken as the class list: the first file, else the first
// folder (whose box then says it is no list); nothing when none is on the disk.
[[nodiscard]] std::optional<std::size_t> ListAmongDropped(std::span<const DroppedKind> dropped);

// Where the layout lies for a client area of this size: grown and centred in full screen, as designed in
// a window.
[[nodiscard]] constexpr Placement PlacementFor(bool fullScreen, int width, int height)
{
    return fullScreen ? FullScreenPlacement(width, height) : Placement {};
}

// Whether the controls must be placed and their fonts sized again.
[[nodiscard]] constexpr bool PlacementChanged(const Placement &before, const Placement &after)
{
    return before.scale != after.scale || before.left != after.left || before.top != after.top;
}

} // namespace window
