// Archives made to order for the class list tests, and the committed fixture files.
#pragma once

#include "classlist/zip.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace classlisttest {

struct ZipItem
{
    std::string name;
    std::string data;
};

// A ZIP archive of stored parts, laid out as writers do: local headers with their data, the central
// directory, the end record. The offsets let a test break one field.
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
    for (const ZipItem &item : items) {
        zip.localHeaders.push_back(out.size());
        out += "PK\x03\x04";
        Append16(out, 20); // version needed
        Append16(out, 0); // flags
        Append16(out, 0); // stored
        Append32(out, 0); // time and date
        Append32(out, classlist::Crc32(item.data));
        Append32(out, static_cast<std::uint32_t>(item.data.size()));
        Append32(out, static_cast<std::uint32_t>(item.data.size()));
        Append16(out, static_cast<std::uint32_t>(item.name.size()));
        Append16(out, 0);
        out += item.name;
        out += item.data;
    }
    const std::size_t directory = out.size();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const ZipItem &item = items[i];
        zip.directoryEntries.push_back(out.size());
        out += "PK\x01\x02";
        Append16(out, 20); // made by
        Append16(out, 20); // version needed
        Append16(out, 0); // flags
        Append16(out, 0); // stored
        Append32(out, 0);
        Append32(out, classlist::Crc32(item.data));
        Append32(out, static_cast<std::uint32_t>(item.data.size()));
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

inline std::string FixtureBytes(const std::string &name)
{
    std::ifstream file(std::string(OSTREVANE_CLASSLIST_FIXTURES) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

} // namespace classlisttest
