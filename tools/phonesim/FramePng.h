#pragma once
// The live screen's frames as PNG, made for speed rather than size: the browser page asks
// for one every 100 ms and right after each input, so the fastest deflate (a few milliseconds
// for a whole screen) beats a smaller file that takes tens. Each row is filtered by the
// pixel to its left: the screen's flat areas become runs of zeros, which deflate and the
// browser's inflate both get through several times faster than the pixels themselves.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/base/Mutex.h"

namespace platform {
class Image;
}

namespace phonesim {

// Frames one after another as PNG, where a band of rows equal to the same rows of the frame
// encoded before is not compressed again: typing changes a few rows of the screen. Any thread.
class FramePngEncoder {
public:
    FramePngEncoder();
    ~FramePngEncoder();
    FramePngEncoder(const FramePngEncoder&) = delete;
    FramePngEncoder& operator=(const FramePngEncoder&) = delete;

    // PNG bytes of the image's pixels: RGB where every pixel is opaque, RGBA otherwise (the
    // colours taken out of their premultiplied form). Empty when the image has no pixels.
    // `abandoned`, asked before each band compressed, answering true stops it with nothing.
    std::vector<uint8_t> encode(const std::shared_ptr<platform::Image>& image,
                                const std::function<bool()>& abandoned = nullptr);

    // A band's piece of the compressed rows, which needs no piece before it.
    struct Band {
        std::vector<uint8_t> deflated;
        unsigned long adler = 0;
        size_t rawSize = 0;
    };

    // A frame's pixels, row by row, and whether all of them are opaque.
    struct Frame {
        std::shared_ptr<platform::Image> image;
        int width = 0;
        std::vector<const uint32_t*> rows;
        bool opaque = true;
    };

    // What one thread needs to compress bands: kept from frame to frame.
    struct Scratch;

private:
    std::unique_ptr<Scratch> takeScratch();
    void giveBack(std::unique_ptr<Scratch> scratch);

    platform::Mutex mutex_;
    // The frame encoded last and the bands it was made of.
    std::shared_ptr<const Frame> last_ GUARDED_BY(mutex_);
    std::vector<std::shared_ptr<const Band>> bands_ GUARDED_BY(mutex_);
    std::vector<std::unique_ptr<Scratch>> spare_ GUARDED_BY(mutex_);
};

}  // namespace phonesim
