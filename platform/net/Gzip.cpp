/*
 * Packs and unpacks whole buffers in memory with zlib. compress() makes a single deflate call into
 * a buffer sized in advance, while decompress() loops over a fixed buffer because the final size
 * is unknown, and gives up on damaged, cut off or oversized data.
 */
#include "platform/net/Gzip.h"

#include <zlib.h>

namespace platform::gzip {

std::string compress(std::string_view data) {
    z_stream zs{};
    // 15 window bits + 16: a gzip header and trailer instead of zlib's.
    deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // The bound covers the worst case, so one Z_FINISH call has room for the whole stream.
    std::string out(deflateBound(&zs, data.size()) + 32, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

std::optional<std::string> decompress(std::string_view data, std::size_t maxBytes) {
    z_stream zs{};
    // 15 + 32: detect gzip or zlib headers.
    if (inflateInit2(&zs, 15 + 32) != Z_OK) return std::nullopt;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    std::string out;
    char buffer[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef*>(buffer);
        zs.avail_out = sizeof buffer;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        out.append(buffer, sizeof buffer - zs.avail_out);
        // Checked after each block, so memory use passes maxBytes by at most one buffer of 16384
        // bytes.
        if (out.size() > maxBytes) {
            rc = Z_MEM_ERROR;
            break;
        }
        // Unused output space shows that inflate holds nothing back; a full buffer means another
        // round is needed.
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) {
            rc = Z_BUF_ERROR;  // input ended before the stream did
            break;
        }
    }
    inflateEnd(&zs);
    if (rc != Z_STREAM_END) return std::nullopt;
    return out;
}

}  // namespace platform::gzip
