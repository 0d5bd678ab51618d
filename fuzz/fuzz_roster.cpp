// Any file content loads as a class list without a crash: at most 1001 entries or the too-long error,
// no line end inside an entry, and no byte order mark at the start of the first entry (unless the file
// really starts with two of them).
#include "lots/roster.h"
#include "runtime/text_encoding.h"
#include "text_decoding.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace {

bool startsWithTwoMarks(const QByteArray &bytes)
{
    for (const char *mark : {"\xEF\xBB\xBF\xEF\xBB\xBF", "\xFF\xFE\xFF\xFE", "\xFE\xFF\xFE\xFF",
             "\x84\x31\x95\x33\x84\x31\x95\x33"}) {
        if (bytes.startsWith(mark)) {
            return true;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const lots::LoadResult loaded = lots::LoadRoster(runtime::DecodeClassList(
        bytes.toStdString(), [](std::string_view legacy) { return qtfront::decodeChineseCodePage(legacy); }));
    if (loaded.status == lots::LoadStatus::TooManyLines) {
        return 0;
    }
    const lots::Roster &roster = loaded.roster;
    if (roster.studentCount < 0 || roster.studentCount > lots::kRosterSlots) {
        std::abort();
    }
    for (int i = 0; i < roster.studentCount; ++i) {
        // Every line may be drawn but the blank ones.
        if (roster.studentName.at(i).find_first_of("\r\n") != std::string::npos
            || roster.notDrawn.at(i) == lots::IsBlankName(roster.studentName.at(i))) {
            std::abort();
        }
    }
    if (roster.studentCount > 0 && roster.studentName.at(0).starts_with("\xEF\xBB\xBF")
        && !startsWithTwoMarks(bytes)) {
        std::abort();
    }
    return 0;
}
