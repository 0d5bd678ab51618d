#include "csv.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

namespace classlist {

namespace {

constexpr std::size_t kSampleRecords = 20;
// Enough for the sample of any real list; a line of a million commas is judged on its start.
constexpr std::size_t kSampleCells = 64 * 1024;
// In the order ties are settled.
constexpr std::array<char, 3> kSeparators = {',', ';', '\t'};
constexpr std::size_t kUnlimited = std::numeric_limits<std::size_t>::max();

[[nodiscard]] bool IsEmptyLine(const std::vector<std::string> &record)
{
    return record.size() == 1 && record.front().empty();
}

struct Parsed
{
    CsvRows rows;
    // False when the records and their fields came to more than the cells allowed: the rows are those
    // read up to there.
    bool whole = true;
};

// Stops after maxRecords records that are not empty lines, or when the records and their fields come
// to more than maxCells.
[[nodiscard]] Parsed Parse(
    std::string_view text, char separator, std::size_t maxRecords, std::size_t maxCells)
{
    Parsed parsed;
    CsvRows &rows = parsed.rows;
    if (text.empty()) {
        return parsed;
    }
    const char ends[] = {separator, '\r', '\n', '\0'};
    const std::string_view fieldEnds(ends, 3);
    std::vector<std::string> row;
    std::size_t records = 0;
    std::size_t cells = 0;
    std::size_t at = 0;
    for (;;) {
        // Each field, and each record, counts before it takes any memory.
        cells += row.empty() ? 2 : 1;
        if (cells > maxCells) {
            parsed.whole = false;
            return parsed;
        }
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
            return parsed;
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
            return parsed;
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
        const CsvRows sample = Parse(text, separator, kSampleRecords, kSampleCells).rows;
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
    return Parse(text, separator, kUnlimited, kUnlimited).rows;
}

std::optional<CsvRows> ParseCsvWithin(std::string_view text, std::size_t maxCells)
{
    return ParseCsvWithin(text, DetectSeparator(text), maxCells);
}

std::optional<CsvRows> ParseCsvWithin(std::string_view text, char separator, std::size_t maxCells)
{
    Parsed parsed = Parse(text, separator, kUnlimited, maxCells);
    return parsed.whole ? std::optional<CsvRows>(std::move(parsed.rows)) : std::nullopt;
}

CsvRows ParseCsv(std::string_view text)
{
    return ParseCsv(text, DetectSeparator(text));
}

} // namespace classlist
