#include "csv.h"

#include <algorithm>
#include <array>
#include <limits>

namespace classlist {

namespace {

constexpr std::size_t kSampleRecords = 20;
// In the order ties are settled.
constexpr std::array<char, 3> kSeparators = {',', ';', '\t'};

[[nodiscard]] bool IsEmptyLine(const std::vector<std::string> &record)
{
    return record.size() == 1 && record.front().empty();
}

// Stops after maxRecords records that are not empty lines.
[[nodiscard]] CsvRows Parse(std::string_view text, char separator, std::size_t maxRecords)
{
    CsvRows rows;
    if (text.empty()) {
        return rows;
    }
    const char ends[] = {separator, '\r', '\n', '\0'};
    const std::string_view fieldEnds(ends, 3);
    std::vector<std::string> row;
    std::size_t records = 0;
    std::size_t at = 0;
    for (;;) {
        std::string field;
        if (at < text.size() && text[at] == '"') {
            ++at;
            for (;;) {
                const std::size_t quote = text.find('"', at);
                if (quote == std::string_view::npos) {
                    field.append(text.substr(at));
                    at = text.size();
                    break;
                }
                field.append(text.substr(at, quote - at));
                at = quote + 1;
                if (at < text.size() && text[at] == '"') {
                    field += '"';
                    ++at;
                    continue;
                }
                break;
            }
        }
        const std::size_t end = std::min(text.find_first_of(fieldEnds, at), text.size());
        field.append(text.substr(at, end - at));
        at = end;
        row.push_back(std::move(field));
        if (at == text.size()) {
            rows.push_back(std::move(row));
            return rows;
        }
        if (text[at] == separator) {
            ++at;
            continue;
        }
        at += text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
        records += IsEmptyLine(row) ? 0 : 1;
        rows.push_back(std::move(row));
        row.clear();
        if (at == text.size() || records == maxRecords) {
            return rows;
        }
    }
}

} // namespace

char DetectSeparator(std::string_view text)
{
    char best = kSeparators.front();
    std::size_t bestScore = 0;
    std::size_t bestFields = 0;
    for (const char separator : kSeparators) {
        const CsvRows sample = Parse(text, separator, kSampleRecords);
        std::size_t fields = 0;
        std::size_t score = 0;
        for (const auto &record : sample) {
            if (IsEmptyLine(record)) {
                continue;
            }
            if (fields == 0) {
                fields = record.size();
            }
            score += record.size() == fields ? 1 : 0;
        }
        if (fields >= 2 && (score > bestScore || (score == bestScore && fields > bestFields))) {
            best = separator;
            bestScore = score;
            bestFields = fields;
        }
    }
    return best;
}

CsvRows ParseCsv(std::string_view text, char separator)
{
    return Parse(text, separator, std::numeric_limits<std::size_t>::max());
}

CsvRows ParseCsv(std::string_view text)
{
    return ParseCsv(text, DetectSeparator(text));
}

} // namespace classlist
