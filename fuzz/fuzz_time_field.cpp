// Any text typed into a time field ends, on leaving it, in the normal form: plain decimal digits with no
// leading zero, within 0 to the field's top value; and leaving it again changes nothing.
// The first byte picks the field (hours or minutes/seconds), the rest is the text.
#include "countdown/time_fields.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool isNormal(const std::string &text, int top)
{
    if (text.empty() || text.size() > 2 || (text.size() > 1 && text[0] == '0')) {
        return false;
    }
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    return value <= top;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const int top = (data[0] & 1) != 0 ? countdown::kTopHours : countdown::kTopMinutes;
    const std::string_view typed(reinterpret_cast<const char *>(data + 1), size - 1);
    const std::string normal = countdown::NormalizeTimeField(typed, top);
    if (!isNormal(normal, top) || countdown::NormalizeTimeField(normal, top) != normal) {
        std::abort();
    }
    return 0;
}
