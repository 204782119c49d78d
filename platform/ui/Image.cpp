#include "platform/ui/Image.h"

#include <jpeglib.h>

#include <csetjmp>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/foundation/Device.h"
#include "platform/ui/Screen.h"

namespace platform {

namespace {

cairo_surface_t* toArgb(cairo_surface_t* s) {
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    if (cairo_surface_get_type(s) == CAIRO_SURFACE_TYPE_IMAGE &&
        cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32)
        return s;
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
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
    if (r->size - r->pos < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, r->data + r->pos, length);
    r->pos += length;
    return CAIRO_STATUS_SUCCESS;
}

cairo_status_t writeBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* v = static_cast<std::vector<uint8_t>*>(closure);
    v->insert(v->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

struct JpegError {
    jpeg_error_mgr mgr;
    jmp_buf jump;
};

void jpegFail(j_common_ptr cinfo) {
    longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}
void jpegQuiet(j_common_ptr, int) {}
void jpegNoMessage(j_common_ptr) {}

constexpr long kMaxPixels = 64L * 1024 * 1024;  // refuse absurd dimensions from outside data

cairo_surface_t* decodeJpeg(const uint8_t* data, size_t size) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegFail;
    err.mgr.emit_message = jpegQuiet;
    err.mgr.output_message = jpegNoMessage;
    cairo_surface_t* volatile surface = nullptr;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        if (surface) cairo_surface_destroy(surface);
        return nullptr;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&cinfo);
        return nullptr;
    }
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    long w = cinfo.output_width, h = cinfo.output_height;
    if (w <= 0 || h <= 0 || w * h > kMaxPixels || cinfo.output_components != 3) {
        jpeg_destroy_decompress(&cinfo);
        return nullptr;
    }
    surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(w), static_cast<int>(h));
    unsigned char* pixels = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    std::vector<JSAMPLE> row(static_cast<size_t>(w) * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[1] = {row.data()};
        unsigned y = cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, rows, 1);
        auto* dst = reinterpret_cast<uint32_t*>(pixels + static_cast<size_t>(y) * stride);
        for (long x = 0; x < w; ++x)
            dst[x] = 0xff000000u | (uint32_t(row[x * 3]) << 16) | (uint32_t(row[x * 3 + 1]) << 8) | row[x * 3 + 2];
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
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

std::shared_ptr<Image> Image::fromSurface(cairo_surface_t* surface, double scale) {
    if (!surface) return nullptr;
    surface = toArgb(surface);
    if (!surface) return nullptr;
    cairo_surface_flush(surface);
    return std::shared_ptr<Image>(new Image(surface, scale));
}

std::shared_ptr<Image> Image::blank(int w, int h, double scale) {
    if (w < 0 || h < 0 || long(w) * h > kMaxPixels) return nullptr;
    return fromSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h), scale);
}

std::shared_ptr<Image> Image::imageWithData(const std::vector<uint8_t>& data, double scale) {
    return imageWithData(data.data(), data.size(), scale);
}

std::shared_ptr<Image> Image::imageWithData(const uint8_t* data, size_t size, double scale) {
    static const uint8_t pngMagic[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!data || size < 4) return nullptr;
    if (size >= 8 && std::memcmp(data, pngMagic, 8) == 0) {
        PngReader r{data, size};
        cairo_surface_t* s = cairo_image_surface_create_from_png_stream(readPng, &r);
        if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS &&
            long(cairo_image_surface_get_width(s)) * cairo_image_surface_get_height(s) > kMaxPixels) {
            cairo_surface_destroy(s);
            return nullptr;
        }
        return fromSurface(s, scale);
    }
    if (data[0] == 0xff && data[1] == 0xd8) return fromSurface(decodeJpeg(data, size), scale);
    return nullptr;
}

std::shared_ptr<Image> Image::imageWithContentsOfFile(const std::string& path) {
    // As on the phone, "a.png" is read from "a@2x.png" first on a 2x screen, when it exists.
    if (scaleFromName(path) == 1) {
        size_t slash = path.find_last_of('/');
        size_t dot = path.find_last_of('.');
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
    if (name.empty() || name.find("..") != std::string::npos || name[0] == '/') return nullptr;
    std::string base = Device::resourcesDirectory() + "/images/" + name;
    size_t slash = name.find_last_of('/');
    size_t dot = name.find_last_of('.');
    bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    if (hasExtension) return imageWithContentsOfFile(base);
    if (auto img = imageWithContentsOfFile(base + ".png")) return img;
    return imageWithContentsOfFile(base + ".jpg");
}

std::shared_ptr<Image> Image::resizableImageWithCapInsets(const EdgeInsets& insets) const {
    auto copy = std::shared_ptr<Image>(new Image(shared_from_this()));
    copy->capInsets_ = insets;
    return copy;
}

uint32_t Image::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= pixelWidth_ || y >= pixelHeight_) return 0;
    cairo_surface_flush(surface_);
    const unsigned char* d = cairo_image_surface_get_data(surface_);
    int stride = cairo_image_surface_get_stride(surface_);
    return reinterpret_cast<const uint32_t*>(d + static_cast<size_t>(y) * stride)[x];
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
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        free(buffer);
        return {};
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = pixelWidth_;
    cinfo.image_height = pixelHeight_;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    int q = static_cast<int>(quality * 100);
    jpeg_set_quality(&cinfo, q < 1 ? 1 : (q > 100 ? 100 : q), TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(static_cast<size_t>(pixelWidth_) * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        int y = static_cast<int>(cinfo.next_scanline);
        for (int x = 0; x < pixelWidth_; ++x) {
            uint32_t p = pixelAt(x, y);
            unsigned a = p >> 24;
            auto un = [a](unsigned c) { return a ? static_cast<JSAMPLE>(c * 255 / a) : 0; };
            row[x * 3] = un((p >> 16) & 0xff);
            row[x * 3 + 1] = un((p >> 8) & 0xff);
            row[x * 3 + 2] = un(p & 0xff);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<uint8_t> out(buffer, buffer + size);
    free(buffer);
    return out;
}

bool Image::writePNG(const std::string& path) const {
    return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace platform
