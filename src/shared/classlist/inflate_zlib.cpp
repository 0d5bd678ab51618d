#include "inflate.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace classlist {

namespace {

constexpr std::size_t kFirstOutputSize = 64 * 1024;
// zlib counts in unsigned int; larger inputs and buffers are fed in pieces.
constexpr std::size_t kMaxPiece = UINT_MAX;

struct StreamEnd
{
    void operator()(z_stream *stream) const { inflateEnd(stream); }
};

} // namespace

std::optional<std::string> Inflate(std::string_view deflated, std::size_t maxOutput)
{
    z_stream stream {};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
        return std::nullopt;
    }
    const std::unique_ptr<z_stream, StreamEnd> ended(&stream);
    // zlib never writes through next_in; its interface just predates const.
    auto *input = reinterpret_cast<Bytef *>(const_cast<char *>(deflated.data()));
    std::size_t inputLeft = deflated.size();
    std::string output;
    std::size_t produced = 0;
    for (;;) {
        if (stream.avail_in == 0 && inputLeft > 0) {
            const std::size_t piece = std::min(inputLeft, kMaxPiece);
            stream.next_in = input;
            stream.avail_in = static_cast<uInt>(piece);
            input += piece;
            inputLeft -= piece;
        }
        if (produced == output.size() && output.size() < maxOutput) {
            output.resize(std::min(maxOutput, std::max({produced * 2, kFirstOutputSize})));
        }
        // At the limit, one spare byte tells whether the stream ends without more output.
        unsigned char spare = 0;
        const bool atLimit = produced == output.size();
        const std::size_t room = atLimit ? 1 : std::min(output.size() - produced, kMaxPiece);
        stream.next_out = atLimit ? &spare : reinterpret_cast<Bytef *>(output.data() + produced);
        stream.avail_out = static_cast<uInt>(room);
        const int status = inflate(&stream, Z_NO_FLUSH);
        const std::size_t written = room - stream.avail_out;
        if (atLimit && written > 0) {
            return std::nullopt;
        }
        produced += atLimit ? 0 : written;
        if (status == Z_STREAM_END) {
            output.resize(produced);
            return output;
        }
        if (status != Z_OK && status != Z_BUF_ERROR) {
            return std::nullopt;
        }
        // Room left but the input used up: the stream stops before its final block ends.
        if (stream.avail_out > 0 && stream.avail_in == 0 && inputLeft == 0) {
            return std::nullopt;
        }
    }
}

} // namespace classlist
