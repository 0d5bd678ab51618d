#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace window {

// Where the program keeps what it remembers across lessons: a few named documents of UTF-8 text, each
// read and replaced whole. A host keeps them in files (replaced atomically) or in the page's storage.
class Store
{
public:
    enum class Written {
        Kept,
        // Nothing can be kept here (a folder that cannot be written, storage that is full or refused).
        Refused,
    };

    virtual ~Store() = default;
    // The document under the name; nothing when there is none or it cannot be read.
    [[nodiscard]] virtual std::optional<std::string> read(std::string_view name) = 0;
    virtual Written write(std::string_view name, std::string_view text) = 0;
    // Moves a document that cannot be read out of the way, under the name with the suffix added, so that
    // the program can start it afresh and the old one can still be looked at. False when it could not.
    virtual bool setAside(std::string_view name, std::string_view suffix) = 0;
    // Where the documents are, for messages: a folder, or the page's storage.
    [[nodiscard]] virtual std::string place() const = 0;
};

// A store that forgets when the program ends: for tests, and for a host that cannot keep anything.
class MemoryStore final : public Store
{
public:
    std::map<std::string, std::string, std::less<>> documents;
    bool refuse = false;

    [[nodiscard]] std::optional<std::string> read(std::string_view name) override
    {
        const auto found = documents.find(name);
        return found == documents.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
    Written write(std::string_view name, std::string_view text) override
    {
        if (refuse) {
            return Written::Refused;
        }
        documents[std::string(name)] = text;
        return Written::Kept;
    }
    bool setAside(std::string_view name, std::string_view suffix) override
    {
        const auto found = documents.find(name);
        if (refuse || found == documents.end()) {
            return false;
        }
        documents[std::string(name) + std::string(suffix)] = std::move(found->second);
        documents.erase(found);
        return true;
    }
    [[nodiscard]] std::string place() const override { return "memory"; }
};

} // namespace window
