#pragma once

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Just enough XML for the parts of a workbook: elements, attributes, text and CDATA, the five predefined
// entities and character references. Document type declarations are refused, so no entity is ever
// expanded; names are given by their local part, as workbook writers pick their own prefixes.
namespace classlist {

// Deeper nesting is refused: no workbook part comes close, and a reader must not follow a file down
// without end.
inline constexpr int kMaxXmlDepth = 256;

enum class XmlStatus {
    Ok,
    Malformed,
    // A document type declaration, where custom entities would live.
    DoctypeRefused,
    TooDeep,
};

struct XmlAttribute
{
    std::string_view name;
    std::string value;
};

// The value of the attribute of that (local) name, if the element has one.
[[nodiscard]] inline std::optional<std::string_view> FindAttribute(
    std::span<const XmlAttribute> attributes, std::string_view name)
{
    const auto found = std::find_if(
        attributes.begin(), attributes.end(), [name](const XmlAttribute &a) { return a.name == name; });
    return found == attributes.end() ? std::nullopt : std::optional<std::string_view>(found->value);
}

// Receives the document in order as it is read. Text between two tags may arrive in several pieces
// (plain text, CDATA sections); whitespace is passed on as it stands.
class XmlHandler
{
public:
    virtual ~XmlHandler() = default;
    virtual void startElement(std::string_view name, std::span<const XmlAttribute> attributes) = 0;
    virtual void endElement(std::string_view name) = 0;
    virtual void text(std::string_view text) = 0;
};

// Reads the document in one pass over its bytes, which must be UTF-8 (a byte order mark is skipped).
// Stops at the first fault; the handler may have seen part of the document by then.
[[nodiscard]] XmlStatus ParseXml(std::string_view document, XmlHandler &handler);

} // namespace classlist
