#pragma once
// The user's photo album: images the application saves there are kept, as PNG data, for
// the device side to read back. Safe from any thread.
#include <cstdint>
#include <vector>

namespace platform {

class PhotoAlbum {
public:
    using Png = std::vector<uint8_t>;
    static void saveImage(Png png);
    static std::vector<Png> savedImages();
    static void resetForTesting();
};

}  // namespace platform
