/*
 * Holds the settings in memory as text and keeps them in one stored document of "key=value" lines.
 * Typed reads convert that text and use a fallback when it does not fit, while typed writes turn
 * the value into text and all end in set. There the new value goes into memory first, then the
 * document is read again, the unsaved changes are laid over it, and the whole is written back.
 * Changes that could not be written stay in m_unsaved and go along with the next write that
 * succeeds. The menu builders at the end derive text and check marks from a setting's declaration.
 */
#include "settings.h"

#include <algorithm>
#include <charconv>

namespace window {

namespace {

// Keys are plain names; a value is one line.
bool storable(std::string_view key, std::string_view value)
{
    // A value may hold "=", since parse splits at the first one: "a=b=c" gives key a and value
    // "b=c". A line break would cut the entry in two when read back.
    return !key.empty() && key.find_first_of("=\r\n") == std::string_view::npos
        && value.find_first_of("\r\n") == std::string_view::npos;
}

} // namespace

Settings::Settings(Store &store)
    : m_store(store)
{
}

void Settings::load()
{
    const Store::Document document = m_store.fetch(kDocument);
    m_values = parse(document.text);
    // m_unreadableSaid stays set after takeUnreadable clears the other flag, so load and set
    // together report this once per Settings object.
    if (document.found == Store::Found::Unreadable && !m_unreadableSaid) {
        m_unreadableSaid = true;
        m_unreadable = true;
    }
}

std::string Settings::text(std::string_view key, std::string_view fallback) const
{
    const auto found = m_values.find(key);
    return found == m_values.end() ? std::string(fallback) : found->second;
}

int Settings::number(std::string_view key, int fallback) const
{
    const auto found = m_values.find(key);
    if (found == m_values.end()) {
        return fallback;
    }
    int value = 0;
    const std::string &text = found->second;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number that fits an int: "12" gives 12, while "12x", " 12" and an
    // empty text give the fallback.
    return error == std::errc() && end == text.data() + text.size() ? value : fallback;
}

bool Settings::flag(std::string_view key, bool fallback) const
{
    const std::string value = text(key);
    return value == "1" ? true : value == "0" ? false : fallback;
}

bool Settings::set(std::string_view key, std::string_view value)
{
    if (!storable(key, value)) {
        return false;
    }
    // Memory changes before the store is tried, so reads see the new value even when this returns
    // false.
    m_values[std::string(key)] = value;
    m_unsaved[std::string(key)] = value;
    // What another copy of the program wrote since we read stays; our keys are laid over it. A document
    // that is there but cannot be read now is not written over: the change waits for the next one.
    Store::Document document = m_store.fetch(kDocument);
    if (document.found == Store::Found::Unreadable) {
        if (!m_unreadableSaid) {
            m_unreadableSaid = true;
            m_unreadable = true;
        }
        return false;
    }
    // If another copy stored drawCount=2 and overtime=1 waits here, the result holds both. Where
    // both have a key, the waiting value wins.
    Values stored = parse(document.text);
    for (const auto &[unsavedKey, unsavedValue] : m_unsaved) {
        stored[unsavedKey] = unsavedValue;
    }
    // m_unsaved is kept on refusal, so the next call to set tries these changes again.
    if (m_store.write(kDocument, format(stored)) == Store::Written::Refused) {
        return false;
    }
    m_unsaved.clear();
    // Takes over what other copies wrote; keys held in memory but absent from the document stay.
    for (auto &[storedKey, storedValue] : stored) {
        m_values.insert_or_assign(storedKey, storedValue);
    }
    return true;
}

void Settings::saveWaiting()
{
    if (!m_unsaved.empty()) {
        // One waiting entry is enough, as set writes all of m_unsaved. The pair is copied because
        // set clears that map on success, which would leave a reference dangling.
        const auto [key, value] = *m_unsaved.begin();
        set(key, value);
    }
}

bool Settings::setNumber(std::string_view key, int value)
{
    return set(key, std::to_string(value));
}

bool Settings::setFlag(std::string_view key, bool value)
{
    return set(key, value ? "1" : "0");
}

int Settings::value(const SettingSpec &spec) const
{
    // A setting without options accepts any number. For kWarningLead a stored 45 is not among its
    // options, so value gives the fallback, 0.
    const auto offered = [&spec](int value) {
        return spec.options.empty()
            || std::any_of(spec.options.begin(), spec.options.end(),
                [value](const SettingOption &option) { return option.value == value; });
    };
    switch (spec.type) {
    case SettingType::Flag:
        return flag(spec.key, spec.fallback != 0) ? 1 : 0;
    case SettingType::Number: {
        const int stored = number(spec.key, spec.fallback);
        return offered(stored) ? stored : spec.fallback;
    }
    case SettingType::Name: {
        const std::string stored = text(spec.key);
        for (const SettingOption &option : spec.options) {
            if (option.stored == stored) {
                return option.value;
            }
        }
        // Reached when the key is absent or its text matches no option's stored name.
        return spec.fallback;
    }
    case SettingType::Text:
        break;
    }
    return spec.fallback;
}

bool Settings::setValue(const SettingSpec &spec, int value)
{
    switch (spec.type) {
    case SettingType::Flag:
        return setFlag(spec.key, value != 0);
    case SettingType::Number:
        for (const SettingOption &option : spec.options) {
            if (option.value == value) {
                return setNumber(spec.key, value);
            }
        }
        // Reached when no option matched: a setting that has options refuses the value, one
        // without them stores it.
        return spec.options.empty() && setNumber(spec.key, value);
    case SettingType::Name:
        for (const SettingOption &option : spec.options) {
            if (option.value == value) {
                return set(spec.key, option.stored);
            }
        }
        return false;
    case SettingType::Text:
        break;
    }
    return false;
}

MenuItem SettingToggle(const Settings &settings, const SettingSpec &spec, Command command)
{
    MenuItem item;
    item.kind = MenuItem::Kind::Toggle;
    item.text = spec.menuText;
    item.choice = {command};
    item.checked = settings.value(spec) != 0;
    return item;
}

MenuItem SettingChoices(const Settings &settings, const SettingSpec &spec, Command command)
{
    MenuItem menu;
    menu.kind = MenuItem::Kind::Submenu;
    menu.text = spec.menuText;
    // Since value gives the fallback for missing or unknown text, the default option is marked
    // until another is stored.
    const int chosen = settings.value(spec);
    for (const SettingOption &option : spec.options) {
        MenuItem &item = menu.items.emplace_back();
        item.kind = MenuItem::Kind::Option;
        item.text = option.text;
        item.choice = {command, option.value};
        item.checked = option.value == chosen;
    }
    return menu;
}

Settings::Values Settings::parse(std::string_view text)
{
    Values values;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Without a final line break the rest is the last line, and text becomes empty to end the
        // loop.
        text = end == std::string_view::npos ? std::string_view {} : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        const std::size_t equals = line.find('=');
        // Lines without "=" or with an empty key are skipped, so the next write by set drops them
        // from the document.
        if (equals == std::string_view::npos || equals == 0) {
            continue;
        }
        // When a key occurs twice, the later line wins.
        values.insert_or_assign(std::string(line.substr(0, equals)), std::string(line.substr(equals + 1)));
    }
    return values;
}

std::string Settings::format(const Values &values)
{
    std::string text;
    for (const auto &[key, value] : values) {
        text += key + "=" + value + "\n";
    }
    return text;
}

} // namespace window
