#pragma once
// The user's photo album: images the application saves there are kept, as PNG data, for
// the device side to read back. The pictures the phone already holds (its camera roll) are
// files of the device folder, which the image picker offers. Safe from any thread.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class PhotoAlbum {
public:
    using Png = std::vector<uint8_t>;
    static void saveImage(Png png);
    static std::vector<Png> savedImages();
    // The camera roll's folder in the device folder, and its PNG and JPEG files, oldest name
    // first.
    static std::string cameraRollDirectory();
    static std::vector<std::string> cameraRollFiles();
    static void resetForTesting();
};

}  // namespace platform
