#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Class lists saved from a spreadsheet as CSV, after runtime::DecodeClassList has made them UTF-8.
namespace classlist {

using CsvRows = std::vector<std::vector<std::string>>;

// The separator of a CSV file: comma, semicolon (spreadsheets where the comma is the decimal mark) or
// tab. Each is tried on the first 20 records that are not empty lines (or as many as the first 64 Ki
// fields and records hold); one that splits the first record into at least two fields scores the number
// of sampled records with that same field count. The highest score wins, a tie goes to the one giving more
// fields, then to comma, semicolon, tab in that order. A file no candidate splits (a single column) reads as
// comma-separated.
[[nodiscard]] char DetectSeparator(std::string_view text);

// Records and fields as RFC 4180 has them: a field that starts with a double quote runs to the next
// lone double quote, a doubled one standing for itself, and may hold separators and line breaks;
// anything after its closing quote up to the next separator is kept as it stands. An unclosed quote runs
// to the end of the file. Outside quotes CR LF, LF and a lone CR end a record; an empty line is a record
// of one empty field, and a line end at the very end adds no record. Nothing is trimmed.
[[nodiscard]] CsvRows ParseCsv(std::string_view text, char separator);
// With the separator from DetectSeparator.
[[nodiscard]] CsvRows ParseCsv(std::string_view text);
// The same, counting each record and each field as it is read: nothing once they come to more than
// maxCells, so a file of empty lines or commas never holds more than that in memory.
[[nodiscard]] std::optional<CsvRows> ParseCsvWithin(std::string_view text, std::size_t maxCells);
// The same with the separator given: a text file already known to hold a tab-separated table.
[[nodiscard]] std::optional<CsvRows> ParseCsvWithin(
    std::string_view text, char separator, std::size_t maxCells);

} // namespace classlist
