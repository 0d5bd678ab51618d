#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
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

    // What reading a document found.
    enum class Found {
        Read,
        Missing,
        // It is there but cannot be read now (another program holds it, a drive is slow to answer):
        // nothing may be written over it.
        Unreadable,
    };
    struct Document
    {
        Found found = Found::Missing;
        std::string text;
    };

    virtual ~Store() = default;
    // The document, telling one that is not there from one that cannot be read now.
    [[nodiscard]] virtual Document fetch(std::string_view name) = 0;
    // The document under the name; nothing when there is none or it cannot be read.
    [[nodiscard]] std::optional<std::string> read(std::string_view name)
    {
        Document document = fetch(name);
        if (document.found != Found::Read) {
            return std::nullopt;
        }
        return std::move(document.text);
    }
    virtual Written write(std::string_view name, std::string_view text) = 0;
    // Adds TEXT at the end of the document, HEADER first where there is none yet, without reading or
    // rewriting what it holds: a draw costs the same in the first lesson and after a year. Gives the
    // document's size after it (0 when not known). A crash may leave the last line cut short.
    struct Appended
    {
        Written written = Written::Kept;
        std::uint64_t size = 0;
    };
    virtual Appended append(std::string_view name, std::string_view header, std::string_view text)
    {
        Document document = fetch(name);
        if (document.found == Found::Unreadable) {
            return {Written::Refused, 0};
        }
        if (document.text.empty()) {
            document.text = header;
        }
        document.text += text;
        return {write(name, document.text), document.text.size()};
    }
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
    // Documents that are there but cannot be read now, nor appended to.
    std::set<std::string, std::less<>> unreadable;
    bool refuse = false;

    [[nodiscard]] Document fetch(std::string_view name) override
    {
        if (unreadable.contains(name)) {
            return {Found::Unreadable, {}};
        }
        const auto found = documents.find(name);
        return found == documents.end() ? Document {} : Document {Found::Read, found->second};
    }
    Written write(std::string_view name, std::string_view text) override
    {
        if (refuse || unreadable.contains(name)) {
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
