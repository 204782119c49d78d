#include "tools/phonesim/FramePng.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <string_view>
#include <thread>

#include "platform/ui/Image.h"

namespace phonesim {

namespace {

// Rows compressed together: a band equal to the same rows of the frame before is not
// compressed again.
constexpr int kBandRows = 64;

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

using Rows = FramePngEncoder::Frame;

bool isOpaque(const Rows& image) {
    for (const uint32_t* p : image.rows)
        for (int x = 0; x < image.width; ++x)
            if ((p[x] >> 24) != 0xff) return false;
    return true;
}

bool sameRows(const Rows& a, const Rows& b, int from, int to) {
    const size_t bytes = static_cast<size_t>(a.width) * sizeof(uint32_t);
    for (auto y = static_cast<size_t>(from); y < static_cast<size_t>(to); ++y)
        if (std::memcmp(a.rows[y], b.rows[y], bytes) != 0) return false;
    return true;
}

// The rows as PNG stores them: each row's filter byte, then each byte less the one a pixel
// to its left, the colours taken out of their premultiplied form.
void filterRows(const Rows& image, int from, int to, bool opaque, std::vector<uint8_t>& out) {
    const int width = image.width;
    out.resize((1 + static_cast<size_t>(width) * (opaque ? 3 : 4)) * static_cast<size_t>(to - from));
    uint8_t* row = out.data();
    for (int y = from; y < to; ++y) {
        *row++ = 1;
        const uint32_t* p = image.rows[static_cast<size_t>(y)];
        std::array<uint8_t, 4> left = {0, 0, 0, 0};
        for (int x = 0; x < width; ++x, ++p) {
            const unsigned a = *p >> 24;
            const std::array<unsigned, 3> rgb = {(*p >> 16) & 0xff, (*p >> 8) & 0xff, *p & 0xff};
            for (size_t i = 0; i < 3; ++i) {
                const auto c = static_cast<uint8_t>(a == 0xff ? rgb[i] : a ? (rgb[i] * 255 + a / 2) / a : 0);
                *row++ = static_cast<uint8_t>(c - left[i]);
                left[i] = c;
            }
            if (!opaque) {
                *row++ = static_cast<uint8_t>(a - left[3]);
                left[3] = static_cast<uint8_t>(a);
            }
        }
    }
}

}  // namespace

// A deflate stream and the buffers of a band's rows and their compressed form, used again for
// each band: fresh ones of a few hundred kilobytes cost more in zeroing and page faults than
// the compression itself.
struct FramePngEncoder::Scratch {
    z_stream z{};
    bool ready = false;
    std::vector<uint8_t> rows, deflated;
    Scratch() { ready = deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK; }
    ~Scratch() {
        if (ready) deflateEnd(&z);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
};

namespace {

// One band as a piece of a deflate stream that needs nothing before it: it ends on a byte
// boundary (the last band ends the stream), so that pieces made apart join into one stream.
bool deflateBand(FramePngEncoder::Scratch& scratch, bool last, FramePngEncoder::Band& band) {
    z_stream& z = scratch.z;
    const std::vector<uint8_t>& rows = scratch.rows;
    if (!scratch.ready || deflateReset(&z) != Z_OK) return false;
    const size_t bound = deflateBound(&z, static_cast<uLong>(rows.size())) + 16;
    if (scratch.deflated.size() < bound) scratch.deflated.resize(bound);
    z.next_in = const_cast<uint8_t*>(rows.data());
    z.avail_in = static_cast<uInt>(rows.size());
    z.next_out = scratch.deflated.data();
    z.avail_out = static_cast<uInt>(scratch.deflated.size());
    const int status = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
    if (last ? status != Z_STREAM_END : status != Z_OK || z.avail_in != 0 || z.avail_out == 0) return false;
    band.deflated.assign(scratch.deflated.data(), scratch.deflated.data() + (scratch.deflated.size() - z.avail_out));
    band.adler = adler32(adler32(0, nullptr, 0), rows.data(), static_cast<uInt>(rows.size()));
    band.rawSize = rows.size();
    return true;
}

// PNG bytes of the image, its bands taken from `kept` where the frame `before` has the same
// rows; `bands` are the bands it was made of.
std::vector<uint8_t> encodePng(const Rows& image, bool opaque, const Rows* before,
                               const std::vector<std::shared_ptr<const FramePngEncoder::Band>>& kept,
                               const std::function<bool()>& abandoned, FramePngEncoder::Scratch& first,
                               FramePngEncoder::Scratch& second,
                               std::vector<std::shared_ptr<const FramePngEncoder::Band>>& bands) {
    const int width = image.width, height = static_cast<int>(image.rows.size());
    // Bands that differ from the frame before are compressed on two threads (with `first` and
    // `second`): the phone's threads wait for this frame meanwhile.
    const size_t count = static_cast<size_t>((height + kBandRows - 1) / kBandRows);
    bands.assign(count, nullptr);
    std::vector<size_t> fresh;
    for (size_t i = 0; i < count; ++i) {
        const int from = static_cast<int>(i) * kBandRows, to = std::min(height, from + kBandRows);
        if (before && i < kept.size() && kept[i] && sameRows(image, *before, from, to))
            bands[i] = kept[i];
        else
            fresh.push_back(i);
    }
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    auto work = [&](FramePngEncoder::Scratch& scratch) {
        for (size_t k; !failed && (k = next++) < fresh.size();) {
            if (abandoned && abandoned()) {
                failed = true;
                break;
            }
            const size_t i = fresh[k];
            const int from = static_cast<int>(i) * kBandRows, to = std::min(height, from + kBandRows);
            filterRows(image, from, to, opaque, scratch.rows);
            auto band = std::make_shared<FramePngEncoder::Band>();
            if (!deflateBand(scratch, to == height, *band)) {
                failed = true;
                break;
            }
            bands[i] = std::move(band);
        }
    };
    std::thread helper;
    if (fresh.size() > 1) helper = std::thread([&] { work(second); });
    work(first);
    if (helper.joinable()) helper.join();
    if (failed) return {};

    // The zlib stream: its header (deflate, 32 KB window, fastest), the bands, and the check
    // sum of all the rows.
    std::vector<uint8_t> stream = {0x78, 0x01};
    uLong adler = adler32(0, nullptr, 0);
    for (const auto& band : bands) {
        stream.insert(stream.end(), band->deflated.begin(), band->deflated.end());
        adler = adler32_combine(adler, band->adler, static_cast<z_off_t>(band->rawSize));
    }
    put32(stream, static_cast<uint32_t>(adler));

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    out.reserve(stream.size() + 64);
    std::vector<uint8_t> header;
    put32(header, static_cast<uint32_t>(width));
    put32(header, static_cast<uint32_t>(height));
    // 8 bits a sample; colour type 2 (RGB) or 6 (RGBA); deflate, adaptive filtering, no interlace.
    header.insert(header.end(), {8, static_cast<uint8_t>(opaque ? 2 : 6), 0, 0, 0});
    chunk(out, "IHDR", header.data(), header.size());
    chunk(out, "IDAT", stream.data(), stream.size());
    chunk(out, "IEND", nullptr, 0);
    return out;
}

}  // namespace

FramePngEncoder::FramePngEncoder() = default;
FramePngEncoder::~FramePngEncoder() = default;

std::unique_ptr<FramePngEncoder::Scratch> FramePngEncoder::takeScratch() {
    {
        platform::MutexLock lock(mutex_);
        if (!spare_.empty()) {
            auto scratch = std::move(spare_.back());
            spare_.pop_back();
            return scratch;
        }
    }
    return std::make_unique<Scratch>();
}

void FramePngEncoder::giveBack(std::unique_ptr<Scratch> scratch) {
    if (!scratch->ready) return;
    platform::MutexLock lock(mutex_);
    spare_.push_back(std::move(scratch));
}

std::vector<uint8_t> FramePngEncoder::encode(const std::shared_ptr<platform::Image>& image,
                                             const std::function<bool()>& abandoned) {
    if (!image || image->pixelWidth() <= 0 || image->pixelHeight() <= 0) return {};
    // The rows are taken once, here: the helper thread reads them without asking the image.
    auto frame = std::make_shared<Frame>();
    frame->image = image;
    frame->width = image->pixelWidth();
    for (int y = 0; y < image->pixelHeight(); ++y) frame->rows.push_back(image->pixelRow(y));
    frame->opaque = isOpaque(*frame);
    std::shared_ptr<const Frame> before;
    std::vector<std::shared_ptr<const Band>> kept, bands;
    {
        platform::MutexLock lock(mutex_);
        if (last_ && last_->width == frame->width && last_->rows.size() == frame->rows.size() &&
            last_->opaque == frame->opaque) {
            before = last_;
            kept = bands_;
        }
    }
    std::unique_ptr<Scratch> first = takeScratch(), second = takeScratch();
    std::vector<uint8_t> out = encodePng(*frame, frame->opaque, before.get(), kept, abandoned, *first, *second, bands);
    giveBack(std::move(first));
    giveBack(std::move(second));
    if (out.empty()) return out;
    platform::MutexLock lock(mutex_);
    last_ = std::move(frame);
    bands_ = std::move(bands);
    return out;
}

}  // namespace phonesim
