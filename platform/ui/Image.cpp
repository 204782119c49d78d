/*
 * Turns PNG and JPEG bytes into cairo ARGB32 surfaces and makes, crops, scales, reads and encodes
 * the images that own them. imageNamed builds a package path for imageWithContentsOfFile, which
 * reads a file and hands its bytes to imageWithData; there the leading bytes choose decodePng or
 * decodeJpeg, and fromSurface takes over the resulting surface. thumbnailOfFile bypasses the store
 * of decoded images, so that a JPEG can be reduced while it is decoded. That store is shared by
 * all callers and guarded by its mutex. The JPEG code leaves on errors by longjmp, so what is
 * alive across its setjmp matters.
 */
#include "platform/ui/Image.h"

#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <utility>

#include "platform/base/Mutex.h"
#include "platform/ui/CairoAccess.h"
#include "platform/ui/DecodedImages.h"
#include "platform/ui/ImageThumbnail.h"
#include "platform/foundation/Device.h"
#include "platform/ui/Screen.h"

namespace platform {

namespace {

// Bounds for outside images, checked before anything is allocated: cairo's largest
// surface side, and a pixel count that keeps a decoded bitmap within 256 MiB.
constexpr long kMaxSide = 32767;
constexpr long kMaxPixels = 64L * 1024 * 1024;
// What the JPEG decoder may allocate of its own (progressive images keep every
// coefficient), and the most scans it reads: beyond either the image is refused.
constexpr long kMaxJpegDecoderBytes = 512L * 1024 * 1024;
constexpr int kMaxJpegScans = 1000;

// The sides are tested before the product, so w * h is at most 32767 × 32767 = 1,073,676,289 and
// fits even a 32-bit long. 8192 × 8192 is exactly kMaxPixels and passes; a zero side is refused.
bool acceptableSize(long w, long h) { return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels; }

// A new image surface, or nullptr when cairo could not make it (it then hands back an
// error surface without pixels).
cairo_surface_t* newSurface(cairo_format_t format, int w, int h) {
    cairo_surface_t* s = cairo_image_surface_create(format, w, h);
    // A surface with a zero side may have no pixel memory, so missing data counts as failure just
    // for a size above zero.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS || (w > 0 && h > 0 && !cairo_image_surface_get_data(s))) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    return s;
}

// Consumes the caller's reference on every path: s is destroyed on failure and after a conversion,
// or returned itself when it is an ARGB32 image already. The caller uses the result in place of s.
cairo_surface_t* toArgb(cairo_surface_t* s) {
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    if (cairo_surface_get_type(s) == CAIRO_SURFACE_TYPE_IMAGE &&
        cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32)
        return s;
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    cairo_surface_t* out = newSurface(CAIRO_FORMAT_ARGB32, w, h);
    if (!out) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    cairo_t* cr = cairo_create(out);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return out;
}

struct PngReader {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
};

cairo_status_t readPng(void* closure, unsigned char* out, unsigned int length) {
    auto* r = static_cast<PngReader*>(closure);
    // pos stays at or below size, so the subtraction cannot wrap. A request beyond the end fails
    // whole, with nothing copied, and cairo then hands decodePng an error surface.
    if (r->size - r->pos < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, r->data + r->pos, length);
    r->pos += length;
    return CAIRO_STATUS_SUCCESS;
}

// The upper bytes are widened before their shift, because a plain uint8_t becomes an int and 0x80
// << 24 would not fit one. The bytes 00 00 01 02 give 258.
uint32_t bigEndian32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// Relies on the fixed start of a PNG: signature in bytes 0–7, chunk length in 8–11, type in 12–15,
// width in 16–19, height in 20–23, hence the minimum of 24. The surface returned belongs to the
// caller and need not be ARGB32.
cairo_surface_t* decodePng(const uint8_t* data, size_t size) {
    // The first chunk is IHDR: its size is checked before the decoder allocates the bitmap.
    if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0) return nullptr;
    if (!acceptableSize(bigEndian32(data + 16), bigEndian32(data + 20))) return nullptr;
    PngReader r{data, size};
    cairo_surface_t* s = cairo_image_surface_create_from_png_stream(readPng, &r);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS ||
        !acceptableSize(cairo_image_surface_get_width(s), cairo_image_surface_get_height(s))) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    return s;
}

cairo_status_t writeBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* v = static_cast<std::vector<uint8_t>*>(closure);
    v->insert(v->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

struct JpegError {
    // Has to stay the first member: libjpeg keeps a pointer to mgr, and jpegFail casts it back to
    // the whole JpegError to find jump.
    jpeg_error_mgr mgr;
    jmp_buf jump;
};

// libjpeg requires that error_exit does not return. The jump lands in the setjmp of decodeJpeg or
// jpegData, which must still be running, and skips C++ destructors on its way, so no object that
// needs one may live in between.
void jpegFail(j_common_ptr cinfo) { longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }
// Receives the library's warnings, such as the one for data that ends early; decoding goes on
// after them, so a damaged JPEG can still yield a picture.
void jpegQuiet(j_common_ptr, int) {}
void jpegNoMessage(j_common_ptr) {}

// Ends decoding of images with absurdly many scans, each of which costs a pass.
void jpegProgress(j_common_ptr cinfo) {
    if (cinfo->is_decompressor && reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxJpegScans)
        jpegFail(cinfo);
}

// Decodes straight into the surface's rows, so that nothing but the surface (destroyed
// on both paths) lives across the decoder's longjmp. JPEG pixels are opaque, so the
// 32-bit pixel 0xFFRRGGBB is already premultiplied ARGB.
// With a shortest side, the decoder scales down by 1/2, 1/4 or 1/8 as far as the picture
// still has that many pixels on its shorter side (a thumbnail never holds the whole picture).
cairo_surface_t* decodeJpeg(const uint8_t* data, size_t size, int shortestSide = 0) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    jpeg_progress_mgr progress{};
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegFail;
    err.mgr.emit_message = jpegQuiet;
    err.mgr.output_message = jpegNoMessage;
    progress.progress_monitor = jpegProgress;
    // Assigned after setjmp and read after a longjmp: without volatile its value would be
    // indeterminate there.
    cairo_surface_t* volatile surface = nullptr;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        if (surface) cairo_surface_destroy(surface);
        return nullptr;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.mem->max_memory_to_use = kMaxJpegDecoderBytes;
    cinfo.progress = &progress;
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK || !acceptableSize(cinfo.image_width, cinfo.image_height)) {
        jpeg_destroy_decompress(&cinfo);
        return nullptr;
    }
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // Bytes B, G, R, A in memory read as 0xAARRGGBB on a little-endian machine; the other branch
    // gives the same number on a big-endian one.
    cinfo.out_color_space = JCS_EXT_BGRA;
#else
    cinfo.out_color_space = JCS_EXT_ARGB;
#endif
    if (shortestSide > 0) {
        // For a 4000 × 3000 photo and shortestSide 300, 3000 / 2 = 1500, 3000 / 4 = 750 and 3000 /
        // 8 = 375 all still reach 300, so the denominator ends at 8 and the output is 500 × 375.
        // With 400 it stops at 4, which gives 1000 × 750.
        const long shorter = std::min<long>(cinfo.image_width, cinfo.image_height);
        unsigned denominator = 1;
        while (denominator < 8 && shorter / (denominator * 2) >= shortestSide) denominator *= 2;
        cinfo.scale_num = 1;
        cinfo.scale_denom = denominator;
    }
    jpeg_start_decompress(&cinfo);
    const int w = static_cast<int>(cinfo.output_width), h = static_cast<int>(cinfo.output_height);
    if (!acceptableSize(w, h) || cinfo.output_components != 4) {
        jpeg_destroy_decompress(&cinfo);
        return nullptr;
    }
    surface = newSurface(CAIRO_FORMAT_ARGB32, w, h);
    if (!surface) {
        jpeg_destroy_decompress(&cinfo);
        return nullptr;
    }
    unsigned char* pixels = cairo_image_surface_get_data(surface);
    const size_t stride = static_cast<size_t>(cairo_image_surface_get_stride(surface));
    // jpeg_read_scanlines advances output_scanline, which doubles as the row index. A call that
    // delivers no row would leave the loop spinning, so it is turned into a failure.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[1] = {pixels + cinfo.output_scanline * stride};
        if (jpeg_read_scanlines(&cinfo, rows, 1) != 1) jpegFail(reinterpret_cast<j_common_ptr>(&cinfo));
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    // The pixels were written directly into memory, so cairo must be told before it draws with the
    // surface.
    cairo_surface_mark_dirty(surface);
    return surface;
}

double scaleFromName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    std::string base = path.substr(slash == std::string::npos ? 0 : slash + 1);
    size_t dot = base.find_last_of('.');
    if (dot != std::string::npos) base = base.substr(0, dot);
    if (base.size() > 3 && base.compare(base.size() - 3, 3, "@2x") == 0) return 2;
    if (base.size() > 3 && base.compare(base.size() - 3, 3, "@3x") == 0) return 3;
    return 1;
}

bool readFile(const std::string& path, std::vector<uint8_t>* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace

// Takes over the caller's reference. A scale of zero, below zero or NaN becomes 1, since size()
// divides by it.
Image::Image(cairo_surface_t* surface, double scale)
    : surface_(surface),
      scale_(scale > 0 ? scale : 1),
      pixelWidth_(cairo_image_surface_get_width(surface)),
      pixelHeight_(cairo_image_surface_get_height(surface)) {}

Image::Image(const std::shared_ptr<const Image>& other)
    : surface_(cairo_surface_reference(other->surface_)),
      scale_(other->scale_),
      pixelWidth_(other->pixelWidth_),
      pixelHeight_(other->pixelHeight_),
      capInsets_(other->capInsets_) {}

Image::~Image() { cairo_surface_destroy(surface_); }

// The surface is used up whether or not an image results, so callers must not destroy it
// afterwards. Null, as a failed decoder returns it, passes through as nullptr.
std::shared_ptr<Image> Image::fromSurface(cairo_surface_t* surface, double scale) {
    if (!surface) return nullptr;
    surface = toArgb(surface);
    if (!surface) return nullptr;
    cairo_surface_flush(surface);
    return std::shared_ptr<Image>(new Image(surface, scale));
}

std::shared_ptr<Image> Image::blank(int w, int h, double scale) {
    if (w < 0 || h < 0 || w > kMaxSide || h > kMaxSide || long(w) * h > kMaxPixels) return nullptr;
    cairo_surface_t* surface = newSurface(CAIRO_FORMAT_ARGB32, w, h);
    return surface ? fromSurface(surface, scale) : nullptr;
}

std::shared_ptr<Image> Image::fromPixels(const std::vector<uint32_t>& argb, int w, int h, double scale) {
    if (w < 0 || h < 0 || argb.size() != size_t(w) * size_t(h)) return nullptr;
    auto out = blank(w, h, scale);
    if (!out) return nullptr;
    cairo_surface_t* surface = out->surface_;
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    // Rows are copied one at a time, since cairo's rows lie stride bytes apart, which need not be
    // w * 4.
    for (int y = 0; y < h; ++y)
        std::memcpy(data + size_t(y) * stride, argb.data() + size_t(y) * w, size_t(w) * sizeof(uint32_t));
    cairo_surface_mark_dirty(surface);
    return out;
}

std::shared_ptr<Image> Image::croppedToPixels(int x, int y, int w, int h) const {
    // For a 100 × 50 image, x = -10, y = 5, w = 30, h = 60 leaves x from 0 to 20 and y from 5 to
    // 50: a 20 × 45 copy.
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    int x1 = std::min(x + w, pixelWidth_), y1 = std::min(y + h, pixelHeight_);
    if (x1 <= x0 || y1 <= y0) return nullptr;
    auto out = blank(x1 - x0, y1 - y0, 1);
    if (!out) return nullptr;
    cairo_t* cr = cairo_create(out->surface_);
    cairo_set_source_surface(cr, surface_, -x0, -y0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(out->surface_);
    return out;
}

std::shared_ptr<Image> Image::scaledToPixels(int w, int h) const {
    auto out = blank(w, h, 1);
    if (!out) return nullptr;
    cairo_t* cr = cairo_create(out->surface_);
    if (pixelWidth_ > 0 && pixelHeight_ > 0) {
        // The scale comes before the source is set, because cairo ties a source to the coordinates
        // in force at that moment. 200 × 100 drawn to 50 × 50 uses the factors 0.25 and 0.5.
        cairo_scale(cr, double(w) / pixelWidth_, double(h) / pixelHeight_);
        cairo_set_source_surface(cr, surface_, 0, 0);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(out->surface_);
    return out;
}

std::shared_ptr<Image> Image::imageWithData(const std::vector<uint8_t>& data, double scale) {
    return imageWithData(data.data(), data.size(), scale);
}

namespace {

// The decoded images kept by keepDecodedImages, by scale and bytes.
struct DecodedImages {
    Mutex mutex;
    bool keep GUARDED_BY(mutex) = false;
    std::map<std::pair<double, std::string>, std::shared_ptr<Image>> images GUARDED_BY(mutex);
};

DecodedImages& decodedImages() {
    // Allocated once and not deleted at exit, so images can still be decoded while other static
    // objects are being destroyed.
    static DecodedImages* kept = new DecodedImages;
    return *kept;
}

}  // namespace

void keepDecodedImages(bool keep) {
    auto& kept = decodedImages();
    MutexLock lock(kept.mutex);
    kept.keep = keep;
    if (!keep) kept.images.clear();
}

std::shared_ptr<Image> Image::imageWithData(const uint8_t* data, size_t size, double scale) {
    static const uint8_t pngMagic[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!data || size < 4) return nullptr;
    auto decode = [&]() -> std::shared_ptr<Image> {
        if (size >= 8 && std::memcmp(data, pngMagic, 8) == 0) return fromSurface(decodePng(data, size), scale);
        if (data[0] == 0xff && data[1] == 0xd8) return fromSurface(decodeJpeg(data, size), scale);
        return nullptr;
    };
    auto& kept = decodedImages();
    std::pair<double, std::string> key;
    {
        MutexLock lock(kept.mutex);
        if (!kept.keep) return decode();
        // The key holds all the encoded bytes, so a hit needs an exact match; the scale belongs to
        // it because the stored Image carries one.
        key = {scale, std::string(reinterpret_cast<const char*>(data), size)};
        if (auto found = kept.images.find(key); found != kept.images.end()) return found->second;
    }
    auto image = decode();
    if (!image) return nullptr;
    MutexLock lock(kept.mutex);
    // keep may have changed while the lock was released, hence the second test. If another thread
    // stored the same key meanwhile, emplace leaves its entry alone and this caller gets its own
    // equal image.
    if (kept.keep) kept.images.emplace(std::move(key), image);
    return image;
}

std::shared_ptr<Image> thumbnailOfFile(const std::string& path, int shortestSide) {
    std::vector<uint8_t> bytes;
    if (shortestSide <= 0 || !readFile(path, &bytes) || bytes.size() < 4) return nullptr;
    static const uint8_t pngMagic[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::shared_ptr<Image> decoded;
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), pngMagic, 8) == 0)
        decoded = CairoAccess::imageFromSurface(decodePng(bytes.data(), bytes.size()));
    else if (bytes[0] == 0xff && bytes[1] == 0xd8)
        decoded = CairoAccess::imageFromSurface(decodeJpeg(bytes.data(), bytes.size(), shortestSide));
    if (!decoded) return nullptr;
    const int w = decoded->pixelWidth(), h = decoded->pixelHeight(), shorter = std::min(w, h);
    if (shorter <= shortestSide) return decoded;
    // A 4000 × 3000 JPEG decoded at 500 × 375 for shortestSide 300 gives f = 0.8 and a result of
    // 400 × 300.
    const double f = static_cast<double>(shortestSide) / shorter;
    return decoded->scaledToPixels(std::max(1, static_cast<int>(std::lround(w * f))),
                                   std::max(1, static_cast<int>(std::lround(h * f))));
}

std::shared_ptr<Image> Image::imageWithContentsOfFile(const std::string& path) {
    // As on the phone, "a.png" is read from "a@2x.png" first on a 2x screen, when it exists.
    if (scaleFromName(path) == 1) {
        size_t slash = path.find_last_of('/');
        size_t dot = path.find_last_of('.');
        // A dot before the last slash belongs to a directory: for "v1.2/icon" the suffix goes at
        // the end, "v1.2/icon@2x".
        if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) dot = path.size();
        for (int s = static_cast<int>(Screen::mainScreen().scale()); s >= 2; --s) {
            std::vector<uint8_t> bytes;
            std::string variant = path.substr(0, dot) + "@" + std::to_string(s) + "x" + path.substr(dot);
            if (readFile(variant, &bytes))
                if (auto img = imageWithData(bytes, s)) return img;
        }
    }
    std::vector<uint8_t> bytes;
    if (!readFile(path, &bytes)) return nullptr;
    return imageWithData(bytes, scaleFromName(path));
}

std::shared_ptr<Image> Image::imageNamed(const std::string& name) {
    // Refuses absolute names and those containing "..", even inside a word as in "a..b", so that
    // the joined path does not climb out of the images directory.
    if (name.empty() || name.find("..") != std::string::npos || name[0] == '/') return nullptr;
    std::string base = Device::resourcesDirectory() + "/images/" + name;
    size_t slash = name.find_last_of('/');
    size_t dot = name.find_last_of('.');
    // "icon.v2" counts as having an extension and is read as it stands; "set.1/icon" does not, so
    // .png and then .jpg are tried.
    bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    if (hasExtension) return imageWithContentsOfFile(base);
    if (auto img = imageWithContentsOfFile(base + ".png")) return img;
    return imageWithContentsOfFile(base + ".jpg");
}

std::shared_ptr<Image> Image::resizableImageWithCapInsets(const EdgeInsets& insets) const {
    // Shares this image's surface and scale instead of copying pixels. shared_from_this needs an
    // image already owned by a shared_ptr, as the factory functions here return it.
    auto copy = std::shared_ptr<Image>(new Image(shared_from_this()));
    copy->capInsets_ = insets;
    return copy;
}

uint32_t Image::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= pixelWidth_ || y >= pixelHeight_) return 0;
    // Drawing that cairo still holds back must reach the memory before it is read directly.
    cairo_surface_flush(surface_);
    const unsigned char* d = cairo_image_surface_get_data(surface_);
    int stride = cairo_image_surface_get_stride(surface_);
    return reinterpret_cast<const uint32_t*>(d + static_cast<size_t>(y) * stride)[x];
}

const uint32_t* Image::pixelRow(int y) const {
    if (y < 0 || y >= pixelHeight_) return nullptr;
    cairo_surface_flush(surface_);
    const unsigned char* d = cairo_image_surface_get_data(surface_);
    return reinterpret_cast<const uint32_t*>(d + static_cast<size_t>(y) * cairo_image_surface_get_stride(surface_));
}

std::vector<uint8_t> Image::pngData() const {
    std::vector<uint8_t> out;
    if (cairo_surface_write_to_png_stream(surface_, writeBytes, &out) != CAIRO_STATUS_SUCCESS) out.clear();
    return out;
}

std::vector<uint8_t> Image::jpegData(double quality) const {
    jpeg_compress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegFail;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // The row lives across the encoder's longjmp, so it is freed by hand on both paths.
    JSAMPLE* volatile row = nullptr;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        free(buffer);
        free(row);
        return {};
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = pixelWidth_;
    cinfo.image_height = pixelHeight_;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    // 0.5 gives 50; the next line raises 0 to 1 and lowers 170 to 100.
    int q = static_cast<int>(quality * 100);
    jpeg_set_quality(&cinfo, q < 1 ? 1 : (q > 100 ? 100 : q), TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    row = static_cast<JSAMPLE*>(malloc(static_cast<size_t>(pixelWidth_) * 3 + 1));
    if (!row) jpegFail(reinterpret_cast<j_common_ptr>(&cinfo));
    while (cinfo.next_scanline < cinfo.image_height) {
        const uint32_t* pixels = pixelRow(static_cast<int>(cinfo.next_scanline));
        for (int x = 0; x < pixelWidth_; ++x) {
            uint32_t p = pixels[x];
            unsigned a = p >> 24;
            // Undoes the premultiplication, as JPEG has no alpha: in 0x80400000 alpha is 128 and
            // red 64, so 64 * 255 / 128 gives 127. Fully transparent pixels come out black.
            auto un = [a](unsigned c) { return a ? static_cast<JSAMPLE>(c * 255 / a) : 0; };
            row[x * 3] = un((p >> 16) & 0xff);
            row[x * 3 + 1] = un((p >> 8) & 0xff);
            row[x * 3 + 2] = un(p & 0xff);
        }
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    free(row);
    // jpeg_finish_compress has settled buffer and size by now. The library allocated buffer with
    // malloc, so the bytes are copied and it goes back through free.
    std::vector<uint8_t> out(buffer, buffer + size);
    free(buffer);
    return out;
}

bool Image::writePNG(const std::string& path) const {
    return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace platform
