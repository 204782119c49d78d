#include "tools/phonesim/FramePng.h"

#include <zlib.h>

#include <array>
#include <string_view>

#include "platform/ui/Image.h"

namespace phonesim {

namespace {

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// A chunk: its length, type and data, and the check sum of type and data.
void chunk(std::vector<uint8_t>& out, std::string_view type, const uint8_t* data, size_t size) {
    put32(out, static_cast<uint32_t>(size));
    const size_t typeAt = out.size();
    out.insert(out.end(), type.begin(), type.end());
    if (size) out.insert(out.end(), data, data + size);
    put32(out, static_cast<uint32_t>(crc32(0, out.data() + typeAt, static_cast<uInt>(out.size() - typeAt))));
}

}  // namespace

std::vector<uint8_t> framePng(const platform::Image& image) {
    const int width = image.pixelWidth(), height = image.pixelHeight();
    if (width <= 0 || height <= 0) return {};
    // The buffers are kept for the serving thread's next frame: a fresh few megabytes a
    // frame cost more in page faults than the compression itself.
    thread_local std::vector<uint8_t> rows, packed;
    bool opaque = true;
    for (int y = 0; y < height && opaque; ++y) {
        const uint32_t* p = image.pixelRow(y);
        for (int x = 0; x < width; ++x) opaque = opaque && (p[x] >> 24) == 0xff;
    }
    const size_t channels = opaque ? 3 : 4;
    const size_t rowBytes = 1 + static_cast<size_t>(width) * channels;
    rows.resize(rowBytes * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        uint8_t* row = rows.data() + rowBytes * static_cast<size_t>(y);
        *row++ = 0;  // no filter
        const uint32_t* p = image.pixelRow(y);
        for (int x = 0; x < width; ++x, ++p) {
            const unsigned a = *p >> 24;
            const std::array<unsigned, 3> rgb = {(*p >> 16) & 0xff, (*p >> 8) & 0xff, *p & 0xff};
            for (unsigned c : rgb) *row++ = static_cast<uint8_t>(a == 0xff ? c : a ? (c * 255 + a / 2) / a : 0);
            if (!opaque) *row++ = static_cast<uint8_t>(a);
        }
    }
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    packed.resize(packedSize);
    if (compress2(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size()), Z_BEST_SPEED) != Z_OK)
        return {};

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    out.reserve(packedSize + 64);
    std::vector<uint8_t> header;
    put32(header, static_cast<uint32_t>(width));
    put32(header, static_cast<uint32_t>(height));
    // 8 bits a sample; colour type 2 (RGB) or 6 (RGBA); deflate, adaptive filtering, no interlace.
    header.insert(header.end(), {8, static_cast<uint8_t>(opaque ? 2 : 6), 0, 0, 0});
    chunk(out, "IHDR", header.data(), header.size());
    chunk(out, "IDAT", packed.data(), packedSize);
    chunk(out, "IEND", nullptr, 0);
    return out;
}

}  // namespace phonesim
