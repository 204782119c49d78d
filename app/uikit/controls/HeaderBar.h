#pragma once
// The page header: a white ground and, above it, the skin's header picture filling the bar.
#include <memory>
#include <optional>
#include <string>

#include "app/uikit/skin/SelfSkinChangeProtocol.h"
#include "platform/ui/View.h"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

class HeaderBar : public platform::View, public SelfSkinChangeProtocol {
public:
    using View::View;
    std::string className() const override { return "HeaderBar"; }

    // (0, 0, screenWidth, headerBarHeight).
    static std::shared_ptr<HeaderBar> initHeaderBar();
    static std::shared_ptr<HeaderBar> initHeaderBar(const platform::Rect& frame);
    // A bar with no ground and no picture until a style gives one: what lies under it shows.
    static std::shared_ptr<HeaderBar> initClearHeaderBar(const platform::Rect& frame);
    // Bars with a title label of their own.
    static std::shared_ptr<HeaderBar> initHeaderBarWithTitle(const std::string& title);
    static std::shared_ptr<HeaderBar> initHeaderBarWithFrame(const platform::Rect& frame, const std::string& title);

    const std::shared_ptr<platform::ImageView>& bgView() const { return bgView_; }
    void setBgView(std::shared_ptr<platform::ImageView> v);
    const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }

    // "backgroundImage" of the style, when present, becomes the picture.
    bool selfSkinChange(const std::string& style) override;

private:
    void build(const std::optional<std::string>& title, bool ground = true);
    std::shared_ptr<platform::ImageView> bgView_;
    std::shared_ptr<platform::Label> titleLabel_;
};
