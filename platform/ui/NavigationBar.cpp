/*
 * Fills the bar with its picture, or with its tint when no picture is set; with neither it draws
 * nothing.
 */
#include "platform/ui/NavigationBar.h"

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"

namespace platform {

void NavigationBar::drawRect(const Rect&) {
    GraphicsContext* ctx = GraphicsContext::current();
    if (!ctx) return;
    if (background_) {
        ctx->drawImage(*background_, bounds());
    } else if (tint_) {
        ctx->setFillColor(*tint_);
        ctx->fillRect(bounds());
    }
}

}  // namespace platform
