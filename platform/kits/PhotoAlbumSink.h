#pragma once
// Saving pictures to the user's photo album, with the album's answer: an error text when
// it refused the picture. The device side injects refusals. Safe from any thread.
#include <optional>
#include <string>

#include "platform/kits/PhotoAlbum.h"

namespace platform {

class PhotoAlbumSink {
public:
    // Nothing when the picture was saved; else why it was not.
    [[nodiscard]] static std::optional<std::string> save(PhotoAlbum::Png png);

    // Device side: the next save fails with this error and stores nothing.
    static void injectError(const std::string& error);
    static void resetForTesting();
};

}  // namespace platform
