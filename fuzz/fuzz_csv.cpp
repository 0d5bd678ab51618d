// Any file named .csv reads without a crash or a hang. Where the text has no double quote, the records and
// fields put back together with their separator give the text again, line ends made LF; and the names
// chosen are never more than a roster holds, and are a run of rows of one column, as the fields stand.
#include "classlist/csv.h"
#include "classlist/names.h"
#include "lots/roster.h"
#include "runtime/text_encoding.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

std::string lineEndsAsLf(std::string_view text)
{
    std::string out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '\r') {
            out += '\n';
            at += at + 1 < text.size() && text[at + 1] == '\n' ? 1 : 0;
        } else {
            out += text[at];
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    // Code page bytes become '?': the CSV rules only see ASCII separators and quotes.
    const std::string text = runtime::DecodeClassList(bytes, [](std::string_view legacy) {
        std::string out;
        for (const char c : legacy) {
            out += static_cast<unsigned char>(c) < 0x80 ? c : '?';
        }
        return out;
    });
    const char separator = classlist::DetectSeparator(text);
    const classlist::CsvRows rows = classlist::ParseCsv(text, separator);
    if (rows.empty() != text.empty()) {
        std::abort();
    }
    if (text.find('"') == std::string::npos) {
        std::string joined;
        for (const auto &row : rows) {
            if (row.empty()) {
                std::abort();
            }
            for (std::size_t i = 0; i < row.size(); ++i) {
                joined += (i > 0 ? std::string(1, separator) : std::string()) + row[i];
            }
            joined += '\n';
        }
        std::string expected = lineEndsAsLf(text);
        if (!expected.empty() && expected.back() != '\n') {
            expected += '\n';
        }
        if (joined != expected) {
            std::abort();
        }
    }
    const classlist::NamesResult names = classlist::NamesFromRows(classlist::SheetFromCsv(rows));
    if (names.names.size() > static_cast<std::size_t>(lots::kRosterSlots)
        || (names.status != classlist::NamesStatus::Loaded && !names.names.empty())) {
        std::abort();
    }
    // Whatever column and rows were chosen, the names are one column's fields, consecutive, none made up.
    if (!names.names.empty() && rows.size() <= 64) {
        std::size_t width = 0;
        for (const auto &row : rows) {
            width = std::max(width, row.size());
        }
        const auto fieldAt = [&rows](std::size_t row, std::size_t column) {
            const std::string_view field = column < rows[row].size() ? rows[row][column] : std::string_view();
            return field.substr(0, std::min(field.size(), classlist::kMaxNameBytes));
        };
        bool found = false;
        for (std::size_t column = 0; column < width && !found; ++column) {
            for (std::size_t start = 0; start + names.names.size() <= rows.size() && !found; ++start) {
                found = true;
                for (std::size_t i = 0; i < names.names.size() && found; ++i) {
                    // A name cut at a character's start is the start of its field.
                    found = fieldAt(start + i, column).starts_with(names.names[i]);
                }
            }
        }
        if (!found) {
            std::abort();
        }
    }
    return 0;
}
