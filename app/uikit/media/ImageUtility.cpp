/*
 * Blurs images on the CPU by unpacking them into 32-bit pixels, filtering each 8-bit channel on
 * its own, and packing the result into a new image at scale 1. Both blurs are separable: a
 * horizontal pass fills an intermediate buffer and a vertical pass reads it, which costs far less
 * than visiting the whole kernel square for each pixel. The box blur repeats edge pixels and keeps
 * the size, while the Gaussian treats the outside as transparent and grows the image.
 */
#include "app/uikit/media/ImageUtility.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/base/Log.h"
#include "platform/ui/Image.h"

using platform::Image;

namespace {

// The image's premultiplied pixels as four 8-bit channels, row by row.
std::vector<uint32_t> pixels(const Image& img) {
    int w = img.pixelWidth(), h = img.pixelHeight();
    std::vector<uint32_t> out(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out[size_t(y) * w + x] = img.pixelAt(x, y);
    return out;
}

std::shared_ptr<Image> fromPixels(const std::vector<uint32_t>& px, int w, int h) {
    return Image::fromPixels(px, w, h, 1);
}

inline unsigned channel(uint32_t p, int c) { return (p >> (8 * c)) & 0xff; }

}  // namespace

// The result is odd, so that the kernel has a centre pixel, or it is -1. Level 1 gives 40 and then
// 39; level 0.05 gives 2 and then 1; anything that truncates to 0 or 1 gives -1, which the caller
// must treat as no kernel.
int ImageUtility::boxBlurKernelSize(float level) {
    if (level < 0 || level > 1) level = 0.5f;
    int b = static_cast<int>(level * 40);
    return b - (b % 2) - 1;
}

std::shared_ptr<Image> ImageUtility::blurryImageWithBlurLevel(const std::shared_ptr<Image>& image, float level) {
    if (!image) return nullptr;
    int k = boxBlurKernelSize(level);
    if (k < 1) {
        platform::logf(platform::LogLevel::Warning, "error from convolution %ld\n", static_cast<long>(k));
        return image;
    }
    int w = image->pixelWidth(), h = image->pixelHeight();
    if (w == 0 || h == 0) return image;
    std::vector<uint32_t> src = pixels(*image);
    int r = k / 2;
    auto at = [&](int x, int y) { return src[size_t(std::clamp(y, 0, h - 1)) * w + std::clamp(x, 0, w - 1)]; };
    // Row sums over the kernel's width (edges extended), then column sums of those.
    std::vector<uint32_t> rows(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int c = 0; c < 4; ++c) {
            uint32_t sum = 0;
            for (int i = -r; i <= r; ++i) sum += channel(at(i, y), c);
            // The sum slides instead of being rebuilt: at x it covers x - r to x + r, so the step
            // to x + 1 adds column x + r + 1 and drops x - r. The cost per pixel does not depend
            // on the kernel size.
            for (int x = 0; x < w; ++x) {
                rows[(size_t(y) * w + x) * 4 + c] = sum;
                sum += channel(at(x + r + 1, y), c);
                sum -= channel(at(x - r, y), c);
            }
        }
    std::vector<uint32_t> dst(static_cast<size_t>(w) * h);
    // The largest kernel is 39, so a full sum is at most 39 × 39 × 255 = 387855 and fits 32 bits.
    const uint32_t area = uint32_t(k) * k;
    for (int x = 0; x < w; ++x)
        for (int c = 0; c < 4; ++c) {
            auto row = [&](int y) { return rows[(size_t(std::clamp(y, 0, h - 1)) * w + x) * 4 + c]; };
            uint32_t sum = 0;
            for (int i = -r; i <= r; ++i) sum += row(i);
            for (int y = 0; y < h; ++y) {
                // Adding half the area rounds to nearest: with area 9, a sum of 14 gives 2 and 13
                // gives 1. The mean cannot pass 255, so the OR never spills into the next channel.
                dst[size_t(y) * w + x] |= ((sum + area / 2) / area) << (8 * c);
                sum += row(y + r + 1);
                sum -= row(y - r);
            }
        }
    return fromPixels(dst, w, h);
}

std::shared_ptr<Image> ImageUtility::gaussianWithImageBlur(const std::shared_ptr<Image>& image, float radius) {
    if (!image) return nullptr;
    int w = image->pixelWidth(), h = image->pixelHeight();
    double sigma = radius;
    // The kernel is cut off at three sigma. Radius 2 gives pad 6, so a 10 pixel wide image comes
    // out 22 wide; a radius of 0 or less gives an unblurred copy.
    int pad = sigma > 0 ? static_cast<int>(std::ceil(3 * sigma)) : 0;
    int W = w + 2 * pad, H = h + 2 * pad;
    std::vector<uint32_t> src = pixels(*image);
    if (pad == 0) return fromPixels(src, w, h);
    std::vector<double> kernel(2 * pad + 1);
    double total = 0;
    for (int i = -pad; i <= pad; ++i) total += kernel[i + pad] = std::exp(-(i * i) / (2 * sigma * sigma));
    // Weights that add up to 1 keep the brightness of flat areas unchanged.
    for (double& v : kernel) v /= total;
    // Transparent outside the image; the output covers everything the blur reaches.
    std::vector<double> tmp(static_cast<size_t>(W) * h * 4, 0.0);
    for (int y = 0; y < h; ++y)
        for (int X = 0; X < W; ++X)
            for (int i = -pad; i <= pad; ++i) {
                // Output column X lies over source column X - pad. This pass widens the rows only;
                // the height grows in the next one.
                int x = X - pad + i;
                if (x < 0 || x >= w) continue;
                uint32_t p = src[size_t(y) * w + x];
                for (int c = 0; c < 4; ++c) tmp[(size_t(y) * W + X) * 4 + c] += kernel[i + pad] * channel(p, c);
            }
    std::vector<uint32_t> dst(static_cast<size_t>(W) * H);
    for (int Y = 0; Y < H; ++Y)
        for (int X = 0; X < W; ++X) {
            double acc[4] = {0, 0, 0, 0};
            for (int i = -pad; i <= pad; ++i) {
                int y = Y - pad + i;
                if (y < 0 || y >= h) continue;
                for (int c = 0; c < 4; ++c) acc[c] += kernel[i + pad] * tmp[(size_t(y) * W + X) * 4 + c];
            }
            uint32_t p = 0;
            // Values stay in double until here, so rounding happens once, after both passes.
            for (int c = 0; c < 4; ++c) p |= uint32_t(std::clamp(std::lround(acc[c]), 0L, 255L)) << (8 * c);
            dst[size_t(Y) * W + X] = p;
        }
    return fromPixels(dst, W, H);
}
