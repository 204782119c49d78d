#pragma once
// Draws view trees with cairo at the screen scale: what the screen shows, one window, or
// one view's subtree. Running animations are drawn at their present values.
#include <memory>
#include <string>

namespace platform {

class GraphicsContext;
class Image;
class View;
class Window;

class Renderer {
public:
    // scale 0: the main screen's scale.
    static std::shared_ptr<Image> renderScreen(double scale = 0);
    static std::shared_ptr<Image> renderWindow(Window& window, double scale = 0);
    // The view's bounds and what is in them, without the view's own position.
    static std::shared_ptr<Image> renderView(View& view, double scale = 0);
    // A view drawn into ctx, placed as in its superview's coordinates.
    static void drawView(GraphicsContext& ctx, View& view);
    [[nodiscard]] static bool writePNG(const Image& image, const std::string& path);
};

}  // namespace platform
