#pragma once
// The personal-centre entry in the header bars of the dial-pad, contact-list and
// local-services pages. The page makes one, becomes its delegate and calls refresh when it
// is about to appear and when the presentation configuration has loaded; a tap tells the
// delegate onEntranceClick.
//
// Besides the plain glyph the icon can show the market activity's animated picture (its
// package installed) or a red dot for the guide point "personal_center", while
// SHOULD_MENU_POINT_SHOW (default YES) holds. The first tap turns the flag off and posts
// "personal_center", on which every entry icon refreshes; the feedback-message check
// turns it on again. Main thread only.
#include <memory>
#include <string>

#include "app/uikit/skin/SelfSkinChangeProtocol.h"
#include "platform/ui/View.h"

namespace platform {
class Button;
class Label;
}  // namespace platform
class FrameAnimationView;

inline constexpr const char* N_PERSONAL_CENTER = "personal_center";

class EntranceIconDelegate {
public:
    virtual ~EntranceIconDelegate() = default;
    virtual void onEntranceClick() = 0;
};

class EntranceIcon : public platform::View, public SelfSkinChangeProtocol {
public:
    // Seconds each market frame shows.
    static constexpr double kFrameSeconds = 0.06;

    static std::shared_ptr<EntranceIcon> initWithFrame(const platform::Rect& frame);
    using View::View;
    ~EntranceIcon() override;
    std::string className() const override { return "EntranceIcon"; }

    void refresh();
    void onClickDown();
    void onClickOutsideUp();
    void onClickInsideUp();
    bool selfSkinChange(const std::string& style) override;

    std::shared_ptr<EntranceIconDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<EntranceIconDelegate> d) { delegate_ = std::move(d); }
    // The red dot.
    const std::shared_ptr<platform::View>& iconView() const { return iconView_; }
    void setIconView(std::shared_ptr<platform::View> v) { iconView_ = std::move(v); }
    // The glyph, the market picture and the button over both.
    const std::shared_ptr<platform::Label>& imageView() const { return imageView_; }
    const std::shared_ptr<FrameAnimationView>& marketImageView() const { return marketImageView_; }
    const std::shared_ptr<platform::Button>& button() const { return button_; }

private:
    void addGuideHint();
    void setGlyphColor(const char* style);

    std::shared_ptr<platform::Label> imageView_;
    std::shared_ptr<FrameAnimationView> marketImageView_;
    std::shared_ptr<platform::Button> button_;
    std::weak_ptr<EntranceIconDelegate> delegate_;
    std::shared_ptr<platform::View> iconView_;
};
