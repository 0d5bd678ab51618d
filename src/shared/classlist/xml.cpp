/*
 * Walks a document once from front to back and reports elements and text to the handler as it
 * meets them, building no tree. The main loop picks markup or text by whether the next byte is
 * '<', and each step moves one shared position past what it consumed; the first status other than
 * Ok ends the parse. A stack of open names pairs end tags with start tags, and a flag records that
 * the root has closed. Attribute values and replaced text sit in buffers that are used again, so a
 * handler must copy what it wants to keep.
 */
#include "xml.h"

#include "runtime/text_encoding.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace classlist {

namespace {

[[nodiscard]] bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Lists the bytes that end a name rather than those XML permits in one, so the bytes of a
// multi-byte character pass and a prefix's colon stays inside the name.
[[nodiscard]] bool IsNameChar(char c)
{
    return !IsSpace(c) && c != '<' && c != '>' && c != '/' && c != '=' && c != '"' && c != '\'' && c != '&'
        && c != '?' && c != '!';
}

// Cuts at the last colon: x:row gives row, a name without a prefix comes back whole, and x: gives
// an empty view, which startTag() refuses.
[[nodiscard]] std::string_view LocalName(std::string_view name)
{
    const std::size_t colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Runs over the whole document before parsing, so later code can compare single bytes: in valid
// UTF-8 a byte such as '<' is never part of a longer character.
[[nodiscard]] bool IsValidUtf8(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        if (lead < 0x80) {
            ++at;
            continue;
        }
        std::size_t length = 0;
        char32_t value = 0;
        char32_t smallest = 0;
        // Leads 0xC0 and 0xC1 could only begin overlong forms and those above 0xF4 would pass
        // 0x10FFFF, so they have no branch. Bytes C3 A9 give 3 from the lead, then (3 << 6) | 0x29
        // = 0xE9.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            value = lead & 0x1F;
            smallest = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            value = lead & 0x0F;
            smallest = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            value = lead & 0x07;
            smallest = 0x10000;
        } else {
            return false;
        }
        // Tested before the loop reads ahead, so a character cut off by the end of the text is
        // refused without reading past it.
        if (text.size() - at < length) {
            return false;
        }
        for (std::size_t i = 1; i < length; ++i) {
            const auto c = static_cast<unsigned char>(text[at + i]);
            if ((c & 0xC0) != 0x80) {
                return false;
            }
            value = (value << 6) | (c & 0x3F);
        }
        // A value below the smallest for its length is an overlong form (E0 80 80 would give 0),
        // and surrogates have no place in UTF-8.
        if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
            return false;
        }
        at += length;
    }
    return true;
}

// The characters XML allows at all; a reference to any other is an error, as &#0; would cut a name.
[[nodiscard]] bool IsXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

// Takes what stands between & and ;. For #x41 the digits are 41 in base 16, so 4 * 16 + 1 = 65
// appends A. When it returns false, nothing was appended.
[[nodiscard]] bool AppendReference(std::string_view name, std::string &out)
{
    if (name == "lt") {
        out += '<';
    } else if (name == "gt") {
        out += '>';
    } else if (name == "amp") {
        out += '&';
    } else if (name == "quot") {
        out += '"';
    } else if (name == "apos") {
        out += '\'';
    } else if (name.size() >= 2 && name[0] == '#') {
        const bool hex = name[1] == 'x';
        const std::string_view digits = name.substr(hex ? 2 : 1);
        if (digits.empty()) {
            return false;
        }
        char32_t value = 0;
        for (const char c : digits) {
            int digit = 0;
            if (c >= '0' && c <= '9') {
                digit = c - '0';
            } else if (hex && c >= 'a' && c <= 'f') {
                digit = c - 'a' + 10;
            } else if (hex && c >= 'A' && c <= 'F') {
                digit = c - 'A' + 10;
            } else {
                return false;
            }
            value = value * (hex ? 16 : 10) + static_cast<char32_t>(digit);
            // Checked after each digit so a long number cannot wrap round to an allowed value:
            // sixteen times 0x10FFFF still fits in 32 bits.
            if (value > 0x10FFFF) {
                return false;
            }
        }
        if (!IsXmlChar(value)) {
            return false;
        }
        runtime::AppendUtf8(out, value);
    } else {
        // Any other name would be a custom entity, which only a document type could declare.
        return false;
    }
    return true;
}

// Appends raw text with its references resolved and its line ends made LF, as XML reads them.
[[nodiscard]] bool AppendText(std::string_view raw, bool references, std::string &out)
{
    for (std::size_t at = 0; at < raw.size(); ++at) {
        const char c = raw[at];
        if (c == '\r') {
            out += '\n';
            if (at + 1 < raw.size() && raw[at + 1] == '\n') {
                ++at;
            }
        } else if (c == '&' && references) {
            // An & without a later ; in this piece fails. A carriage return written as &#13; is
            // appended by AppendReference and stays one, unlike a raw one.
            const std::size_t end = raw.find(';', at);
            if (end == std::string_view::npos || !AppendReference(raw.substr(at + 1, end - at - 1), out)) {
                return false;
            }
            at = end;
        } else {
            out += c;
        }
    }
    return true;
}

class Parser
{
public:
    Parser(std::string_view document, XmlHandler &handler)
        : m_document(document)
        , m_handler(handler)
    {
    }

    [[nodiscard]] XmlStatus run()
    {
        if (m_document.starts_with("\xEF\xBB\xBF")) {
            m_position = 3;
        }
        if (!IsValidUtf8(m_document)) {
            return XmlStatus::Malformed;
        }
        while (m_position < m_document.size()) {
            const XmlStatus status = m_document[m_position] == '<' ? markup() : text();
            if (status != XmlStatus::Ok) {
                return status;
            }
        }
        // Running out of input is success only once the root has closed: an empty document, or one
        // cut off inside an element, is malformed.
        return m_rootClosed ? XmlStatus::Ok : XmlStatus::Malformed;
    }

private:
    // At the end of the document the rest is an empty view and no prefix used here matches, so
    // callers can look ahead without a bounds check.
    [[nodiscard]] bool startsWith(std::string_view prefix) const
    {
        return m_document.substr(m_position).starts_with(prefix);
    }

    // Moves past the next occurrence of the terminator, returning what came before it.
    [[nodiscard]] std::optional<std::string_view> until(std::string_view terminator)
    {
        const std::size_t end = m_document.find(terminator, m_position);
        if (end == std::string_view::npos) {
            return std::nullopt;
        }
        const std::string_view before = m_document.substr(m_position, end - m_position);
        m_position = end + terminator.size();
        return before;
    }

    void skipSpaces()
    {
        while (m_position < m_document.size() && IsSpace(m_document[m_position])) {
            ++m_position;
        }
    }

    [[nodiscard]] std::string_view name()
    {
        const std::size_t start = m_position;
        while (m_position < m_document.size() && IsNameChar(m_document[m_position])) {
            ++m_position;
        }
        return m_document.substr(start, m_position - start);
    }

    XmlStatus text()
    {
        const std::size_t end = std::min(m_document.find('<', m_position), m_document.size());
        const std::string_view raw = m_document.substr(m_position, end - m_position);
        m_position = end;
        // Outside the root only whitespace may stand, and the handler is not told of it.
        if (m_open.empty()) {
            for (const char c : raw) {
                if (!IsSpace(c)) {
                    return XmlStatus::Malformed;
                }
            }
            return XmlStatus::Ok;
        }
        // Text with nothing to replace goes as it stands: a long string is not copied once more.
        if (raw.find_first_of("&\r") == std::string_view::npos) {
            m_handler.text(raw);
            return XmlStatus::Ok;
        }
        m_text.clear();
        if (!AppendText(raw, true, m_text)) {
            return XmlStatus::Malformed;
        }
        m_handler.text(m_text);
        return XmlStatus::Ok;
    }

    XmlStatus markup()
    {
        if (startsWith("<?")) {
            return until("?>") ? XmlStatus::Ok : XmlStatus::Malformed;
        }
        if (startsWith("<!--")) {
            // Steps over the opener first, so its own dashes cannot serve as the end and <!--> is
            // not a whole comment.
            m_position += 4;
            return until("-->") ? XmlStatus::Ok : XmlStatus::Malformed;
        }
        if (startsWith("<![CDATA[")) {
            m_position += 9;
            const std::optional<std::string_view> raw = until("]]>");
            if (!raw || m_open.empty()) {
                return XmlStatus::Malformed;
            }
            // With references off AppendText cannot fail: only line ends change, and & stays as
            // written.
            m_text.clear();
            (void)AppendText(*raw, false, m_text);
            m_handler.text(m_text);
            return XmlStatus::Ok;
        }
        if (startsWith("<!DOCTYPE")) {
            return XmlStatus::DoctypeRefused;
        }
        if (startsWith("</")) {
            m_position += 2;
            const std::string_view closed = name();
            skipSpaces();
            // Compares names with their prefixes, so </b:c> does not close <a:c>. The test for an
            // empty stack must come before back().
            if (!startsWith(">") || m_open.empty() || m_open.back() != closed) {
                return XmlStatus::Malformed;
            }
            ++m_position;
            m_open.pop_back();
            m_rootClosed = m_open.empty();
            m_handler.endElement(LocalName(closed));
            return XmlStatus::Ok;
        }
        return startTag();
    }

    XmlStatus startTag()
    {
        ++m_position;
        const std::string_view opened = name();
        // Refuses a second root, and also markup such as <!ELEMENT, as ! cannot be in a name and
        // leaves it empty.
        if (LocalName(opened).empty() || m_rootClosed) {
            return XmlStatus::Malformed;
        }
        m_attributes.clear();
        for (;;) {
            const std::size_t before = m_position;
            skipSpaces();
            if (startsWith(">") || startsWith("/>")) {
                break;
            }
            // Attributes are set apart from the name and from each other by whitespace.
            const bool spaced = m_position > before;
            const std::string_view attribute = name();
            // At the end of the input the name is empty, so a tag that is never closed leaves the
            // loop here.
            if (LocalName(attribute).empty() || !spaced) {
                return XmlStatus::Malformed;
            }
            skipSpaces();
            if (!startsWith("=")) {
                return XmlStatus::Malformed;
            }
            ++m_position;
            skipSpaces();
            if (!startsWith("\"") && !startsWith("'")) {
                return XmlStatus::Malformed;
            }
            // The opening quote as a string for until(); the other kind of quote and > may then
            // stand inside the value.
            const char quote[] = {m_document[m_position++], '\0'};
            const std::optional<std::string_view> raw = until(quote);
            if (!raw || raw->find('<') != std::string_view::npos) {
                return XmlStatus::Malformed;
            }
            XmlAttribute &added = m_attributes.emplace_back(XmlAttribute {LocalName(attribute), {}});
            if (!AppendText(*raw, true, added.value)) {
                return XmlStatus::Malformed;
            }
        }
        // Tested before the handler hears of the element, and for empty elements too: with
        // kMaxXmlDepth open, one more of either kind is refused.
        if (m_open.size() >= static_cast<std::size_t>(kMaxXmlDepth)) {
            return XmlStatus::TooDeep;
        }
        const bool empty = startsWith("/>");
        m_position += empty ? 2 : 1;
        m_handler.startElement(LocalName(opened), m_attributes);
        // An empty element never goes on the stack but still gets both calls, so <c/> looks to the
        // handler like <c></c>. As the outermost element it closes the root at once.
        if (empty) {
            m_rootClosed = m_open.empty();
            m_handler.endElement(LocalName(opened));
        } else {
            m_open.push_back(opened);
        }
        return XmlStatus::Ok;
    }

    std::string_view m_document;
    XmlHandler &m_handler;
    std::size_t m_position = 0;
    // Names of the elements now open, outermost first and with their prefixes.
    std::vector<std::string_view> m_open;
    bool m_rootClosed = false;
    std::string m_text;
    std::vector<XmlAttribute> m_attributes;
};

} // namespace

XmlStatus ParseXml(std::string_view document, XmlHandler &handler)
{
    return Parser(document, handler).run();
}

} // namespace classlist
