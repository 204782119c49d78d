// Downloaded and packaged image bytes (PNG, JPEG) through the image decoder.
#include <cstddef>
#include <cstdint>

#include "platform/ui/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto image = platform::Image::imageWithData(data, size);
    if (image) (void)image->pixelAt(0, 0);
    return 0;
}
