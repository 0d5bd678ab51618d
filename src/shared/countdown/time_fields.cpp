#include "time_fields.h"

#include <algorithm>

#include "runtime/numbers.h"

namespace countdown {

std::string NormalizeTimeField(std::string_view text, int topValue)
{
    using namespace runtime;
    // Each step reads the text the one before left, as the field itself would be rewritten.
    std::string field = NumberToText(Floor(LeadingNumber(text)));
    if (ToNumber(field) < 0) {
        field = NumberToText(0);
    }
    if (ToNumber(field) > topValue) {
        field = NumberToText(topValue);
    }
    return field;
}

std::string StepTimeField(std::string_view text, int topValue, int delta)
{
    const int value = std::stoi(NormalizeTimeField(text, topValue));
    return std::to_string(std::clamp(value + delta, 0, topValue));
}

} // namespace countdown
