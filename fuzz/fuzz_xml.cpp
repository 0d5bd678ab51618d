// Any document reads in one pass without a crash: the reader reports balanced elements no deeper than its
// limit, and a document it accepts has had every element it opened closed.
#include "classlist/xml.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

class Checker : public classlist::XmlHandler
{
public:
    void startElement(std::string_view name, std::span<const classlist::XmlAttribute> attributes) override
    {
        if (++depth > classlist::kMaxXmlDepth || name.empty()) {
            std::abort();
        }
        for (const classlist::XmlAttribute &attribute : attributes) {
            if (attribute.name.empty()) {
                std::abort();
            }
        }
        ++elements;
    }
    void endElement(std::string_view) override
    {
        if (--depth < 0) {
            std::abort();
        }
    }
    void text(std::string_view) override
    {
        if (depth <= 0) {
            std::abort();
        }
    }

    int depth = 0;
    long elements = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Checker checker;
    const classlist::XmlStatus status
        = classlist::ParseXml(std::string_view(reinterpret_cast<const char *>(data), size), checker);
    if (status == classlist::XmlStatus::Ok && (checker.depth != 0 || checker.elements == 0)) {
        std::abort();
    }
    return 0;
}
