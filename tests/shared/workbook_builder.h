// Workbooks made to order, shared by the class list tests and the fuzzers: ZIP archives of stored or
// deflated parts, and the parts of a workbook around its sheets.
#pragma once

#include "classlist/zip.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace classlisttest {

struct ZipItem
{
    std::string name;
    std::string data;
    // Packed with deflate's fixed codes (literals only), so that a reader's inflater is reached too.
    bool deflated = false;
};

// Deflate data of one final block with the fixed codes, every byte a literal.
inline std::string DeflateLiterals(std::string_view data)
{
    std::string out;
    std::uint32_t bits = 0;
    int count = 0;
    const auto put = [&](std::uint32_t value, int length) {
        bits |= value << count;
        count += length;
        while (count >= 8) {
            out += static_cast<char>(bits & 0xFF);
            bits >>= 8;
            count -= 8;
        }
    };
    // Huffman codes go most significant bit first.
    const auto code = [&](std::uint32_t value, int length) {
        for (int i = length - 1; i >= 0; --i) {
            put((value >> i) & 1, 1);
        }
    };
    put(1, 1); // final block
    put(1, 2); // fixed codes
    for (const char c : data) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 144) {
            code(0x30 + byte, 8);
        } else {
            code(0x190 + byte - 144, 9);
        }
    }
    code(0, 7); // end of block
    if (count > 0) {
        put(0, 8 - count);
    }
    return out;
}

// A ZIP archive of stored or deflated parts, laid out as writers do: local headers with their data, the
// central directory, the end record. The offsets let a test break one field.
struct BuiltZip
{
    std::string bytes;
    std::vector<std::size_t> localHeaders;
    std::vector<std::size_t> directoryEntries;
    std::size_t endRecord = 0;
};

inline void Put16(std::string &bytes, std::size_t at, std::uint32_t value)
{
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

inline void Put32(std::string &bytes, std::size_t at, std::uint32_t value)
{
    Put16(bytes, at, value & 0xFFFF);
    Put16(bytes, at + 2, value >> 16);
}

inline void Append16(std::string &bytes, std::uint32_t value)
{
    bytes.append(2, '\0');
    Put16(bytes, bytes.size() - 2, value);
}

inline void Append32(std::string &bytes, std::uint32_t value)
{
    bytes.append(4, '\0');
    Put32(bytes, bytes.size() - 4, value);
}

inline BuiltZip StoredZip(const std::vector<ZipItem> &items, std::string_view comment = {})
{
    BuiltZip zip;
    std::string &out = zip.bytes;
    std::vector<std::string> packed;
    for (const ZipItem &item : items) {
        packed.push_back(item.deflated ? DeflateLiterals(item.data) : item.data);
        zip.localHeaders.push_back(out.size());
        out += "PK\x03\x04";
        Append16(out, 20); // version needed
        Append16(out, 0); // flags
        Append16(out, item.deflated ? 8 : 0);
        Append32(out, 0); // time and date
        Append32(out, classlist::Crc32(item.data));
        Append32(out, static_cast<std::uint32_t>(packed.back().size()));
        Append32(out, static_cast<std::uint32_t>(item.data.size()));
        Append16(out, static_cast<std::uint32_t>(item.name.size()));
        Append16(out, 0);
        out += item.name;
        out += packed.back();
    }
    const std::size_t directory = out.size();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const ZipItem &item = items[i];
        zip.directoryEntries.push_back(out.size());
        out += "PK\x01\x02";
        Append16(out, 20); // made by
        Append16(out, 20); // version needed
        Append16(out, 0); // flags
        Append16(out, item.deflated ? 8 : 0);
        Append32(out, 0);
        Append32(out, classlist::Crc32(item.data));
        Append32(out, static_cast<std::uint32_t>(packed[i].size()));
        Append32(out, static_cast<std::uint32_t>(item.data.size()));
        Append16(out, static_cast<std::uint32_t>(item.name.size()));
        Append16(out, 0); // extra
        Append16(out, 0); // comment
        Append16(out, 0); // disk
        Append16(out, 0); // internal attributes
        Append32(out, 0); // external attributes
        Append32(out, static_cast<std::uint32_t>(zip.localHeaders[i]));
        out += item.name;
    }
    zip.endRecord = out.size();
    out += "PK\x05\x06";
    Append16(out, 0);
    Append16(out, 0);
    Append16(out, static_cast<std::uint32_t>(items.size()));
    Append16(out, static_cast<std::uint32_t>(items.size()));
    Append32(out, static_cast<std::uint32_t>(zip.endRecord - directory));
    Append32(out, static_cast<std::uint32_t>(directory));
    Append16(out, static_cast<std::uint32_t>(comment.size()));
    out += comment;
    return zip;
}

// Field offsets within the records, as the ZIP format places them.
namespace field {
inline constexpr std::size_t kLocalFlags = 6;
inline constexpr std::size_t kLocalMethod = 8;
inline constexpr std::size_t kLocalNameSize = 26;
inline constexpr std::size_t kEntryFlags = 8;
inline constexpr std::size_t kEntryMethod = 10;
inline constexpr std::size_t kEntryCrc = 16;
inline constexpr std::size_t kEntryPackedSize = 20;
inline constexpr std::size_t kEntrySize = 24;
inline constexpr std::size_t kEntryNameSize = 28;
inline constexpr std::size_t kEntryHeaderOffset = 42;
inline constexpr std::size_t kEndEntriesHere = 8;
inline constexpr std::size_t kEndEntries = 10;
inline constexpr std::size_t kEndDirectorySize = 12;
inline constexpr std::size_t kEndDirectoryOffset = 16;
inline constexpr std::size_t kEndCommentSize = 20;
} // namespace field

// A workbook's parts around one sheet, with or without shared strings.
inline std::vector<ZipItem> WorkbookParts(std::string sheetXml, std::string sharedStringsXml = {})
{
    std::vector<ZipItem> items = {
        {"xl/workbook.xml",
            R"(<?xml version="1.0" encoding="UTF-8"?>)"
            R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
            R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
            R"(<sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels",
            R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
            R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
            R"(</Relationships>)"},
        {"xl/worksheets/sheet1.xml",
            R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
                + sheetXml + "</sheetData></worksheet>"},
    };
    if (!sharedStringsXml.empty()) {
        items.push_back({"xl/sharedStrings.xml",
            R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)" + sharedStringsXml
                + "</sst>"});
    }
    return items;
}

// A workbook of several sheets, each with its state attribute in workbook.xml ("" for visible, "hidden",
// "veryHidden") and its sheet data, the workbook opening on activeTab; parts deflated or stored.
struct BookSheet
{
    std::string state;
    std::string sheetData;
};

inline std::vector<ZipItem> WorkbookOfSheets(const std::vector<BookSheet> &sheets,
    std::string_view sharedStringsXml, std::size_t activeTab, bool deflated)
{
    std::string book = "<workbook xmlns:r=\"r\"><bookViews><workbookView activeTab=\""
        + std::to_string(activeTab) + "\"/></bookViews><sheets>";
    std::string relations = "<Relationships>";
    std::vector<ZipItem> items;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const std::string number = std::to_string(i + 1);
        book += "<sheet name=\"S" + number + "\" sheetId=\"" + number + "\" r:id=\"rId" + number + "\""
            + (sheets[i].state.empty() ? "" : " state=\"" + sheets[i].state + "\"") + "/>";
        relations += "<Relationship Id=\"rId" + number + "\" Type=\"t/worksheet\" Target=\"worksheets/sheet"
            + number + ".xml\"/>";
        items.push_back({"xl/worksheets/sheet" + number + ".xml",
            "<worksheet><sheetData>" + sheets[i].sheetData + "</sheetData></worksheet>", deflated});
    }
    relations += "<Relationship Id=\"rIdS\" Type=\"t/sharedStrings\" Target=\"sharedStrings.xml\"/>";
    items.push_back({"xl/workbook.xml", book + "</sheets></workbook>", deflated});
    items.push_back({"xl/_rels/workbook.xml.rels", relations + "</Relationships>", deflated});
    items.push_back({"xl/sharedStrings.xml", "<sst>" + std::string(sharedStringsXml) + "</sst>", deflated});
    return items;
}

} // namespace classlisttest
