#pragma once

#include "window/settings_table.h"
#include "window/store.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace window {

// The settings a teacher changes (menu toggles and choices), remembered in the store's "settings"
// document as one "key=value" line each. Every change is written at once, merged into what is stored
// then, so two copies of the program open together keep each other's changes.
class Settings
{
public:
    explicit Settings(Store &store);

    // Reads what the store holds; lines that cannot be read are left out.
    void load();
    [[nodiscard]] std::string text(std::string_view key, std::string_view fallback = {}) const;
    [[nodiscard]] int number(std::string_view key, int fallback) const;
    [[nodiscard]] bool flag(std::string_view key, bool fallback) const;
    // False when the store refused it: the setting holds for this session only.
    bool set(std::string_view key, std::string_view value);
    bool setNumber(std::string_view key, int value);
    bool setFlag(std::string_view key, bool value);
    // Changes that waited for a document that could not be read are written, if it can be now.
    void saveWaiting();
    // Said once when the document is there but cannot be read (its place and name for the log).
    [[nodiscard]] bool takeUnreadable() { return std::exchange(m_unreadable, false); }

    // A setting of the table, as its type reads it; its fallback where nothing readable is stored.
    [[nodiscard]] int value(const SettingSpec &spec) const;
    [[nodiscard]] std::string text(const SettingSpec &spec) const { return text(spec.key); }
    // False when the value is not one the setting offers, or the store refused it.
    bool setValue(const SettingSpec &spec, int value);
    bool set(const SettingSpec &spec, std::string_view value) { return set(spec.key, value); }

    static constexpr std::string_view kDocument = "settings";

private:
    using Values = std::map<std::string, std::string, std::less<>>;
    [[nodiscard]] static Values parse(std::string_view text);
    [[nodiscard]] static std::string format(const Values &values);

    Store &m_store;
    Values m_values;
    // Changes not yet written: the document could not be read when they were made.
    Values m_unsaved;
    bool m_unreadable = false;
    bool m_unreadableSaid = false;
};

} // namespace window
