// Our inflater against zlib. An input whose first byte is even is packed by zlib (the next bytes pick the
// level, strategy and memory level) and must come back byte for byte from both, and fail one byte under
// its size. Otherwise the rest is taken as a raw stream: both inflaters must keep to the limit the next
// two bytes give, agree on whether it is valid, and on the bytes when it is.
#include "classlist/inflate.h"

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

std::string deflated(std::string_view input, int level, int strategy, int memoryLevel)
{
    z_stream stream {};
    if (deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, memoryLevel, strategy) != Z_OK) {
        std::abort();
    }
    // deflateBound can fall short for stored blocks at small memory levels: grow until the stream ends.
    std::string out(deflateBound(&stream, static_cast<uLong>(input.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.data()));
    stream.avail_in = static_cast<uInt>(input.size());
    int status = Z_OK;
    while (status == Z_OK || status == Z_BUF_ERROR) {
        if (stream.total_out == out.size()) {
            out.resize(out.size() * 2 + 64);
        }
        stream.next_out = reinterpret_cast<Bytef *>(out.data() + stream.total_out);
        stream.avail_out = static_cast<uInt>(out.size() - stream.total_out);
        status = deflate(&stream, Z_FINISH);
        if (status == Z_STREAM_END) {
            break;
        }
    }
    if (status != Z_STREAM_END) {
        std::abort();
    }
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 4) {
        return 0;
    }
    const std::string_view rest(reinterpret_cast<const char *>(data) + 4, size - 4);
    if (data[0] % 2 == 0) {
        constexpr int kStrategies[] = {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED};
        const std::string packed = deflated(rest, data[1] % 10, kStrategies[data[2] % 5], 1 + data[3] % 9);
        const std::optional<std::string> own = classlist::InflateOwn(packed, rest.size());
        const std::optional<std::string> zlib = classlist::Inflate(packed, rest.size());
        if (!own || *own != rest || !zlib || *zlib != rest) {
            std::abort();
        }
        if (!rest.empty() && classlist::InflateOwn(packed, rest.size() - 1)) {
            std::abort();
        }
        return 0;
    }
    const std::size_t limit = (static_cast<std::size_t>(data[1]) << 8 | data[2]) * (data[3] % 8 + 1);
    const std::optional<std::string> own = classlist::InflateOwn(rest, limit);
    const std::optional<std::string> zlib = classlist::Inflate(rest, limit);
    if ((own && own->size() > limit) || (zlib && zlib->size() > limit)) {
        std::abort();
    }
    if (own.has_value() != zlib.has_value() || (own && *own != *zlib)) {
        std::abort();
    }
    return 0;
}
