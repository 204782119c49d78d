#pragma once
// Skin colours and pictures of the feedback screens, looked up by name in the current skin.
#include <memory>
#include <string>

#include "platform/ui/Color.h"

namespace platform {
class Image;
}

namespace FeedbackSkin {
// A colour of the skin; clear when the skin has none.
platform::Color color(const std::string& name);
std::shared_ptr<platform::Image> image(const std::string& name);
}  // namespace FeedbackSkin
