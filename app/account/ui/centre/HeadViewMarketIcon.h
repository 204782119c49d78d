#pragma once
// The banner under the personal centre's head while a market activity is offered, in two
// forms: the plain form (no package: a breathing red circle with the gift sign "礼") and
// the package form (the banner picture with the package's animated icon above it). A tap
// tells the delegate jumpToMarketAction; a vertical line down the middle is drawn when
// asked for. Main thread only.
#include <memory>
#include <vector>

#include "app/uikit/skin/SelfSkinChangeProtocol.h"
#include "platform/ui/View.h"

namespace platform {
class Button;
class Image;
class ImageView;
class Label;
}  // namespace platform
class BreathingView;
class FrameAnimationView;

class HeadViewMarketDelegate {
public:
    virtual ~HeadViewMarketDelegate() = default;
    virtual void jumpToMarketAction() = 0;
};

class HeadViewMarketIcon : public platform::View, public SelfSkinChangeProtocol {
public:
    using ImagePtr = std::shared_ptr<platform::Image>;
    static constexpr double kNormalHeight = 70;
    static constexpr double kPushHeight = 135;
    // Seconds each icon frame shows.
    static constexpr double kFrameSeconds = 0.08;

    static std::shared_ptr<HeadViewMarketIcon> initForNormalNeedLine(bool needLine);
    static std::shared_ptr<HeadViewMarketIcon> initForPushNeedLine(bool needLine, const std::vector<ImagePtr>& frames,
                                                                   const ImagePtr& banner);
    using View::View;
    ~HeadViewMarketIcon() override;
    std::string className() const override { return "HeadViewMarketIcon"; }

    void startBreath();
    // Stops the breathing, or in the package form the icon animation.
    void stopBreath();
    // The entry animation: after 0.5 s the circle (or the banner) comes down 8 points and
    // fades in over 0.5 s; the package icon then fades in over 0.2 s.
    void startAnimation();
    void marketActionClicked();
    bool selfSkinChange(const std::string& style) override;

    std::shared_ptr<HeadViewMarketDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<HeadViewMarketDelegate> d) { delegate_ = std::move(d); }

    const std::shared_ptr<platform::View>& line() const { return line_; }
    const std::shared_ptr<BreathingView>& breath() const { return breath_; }
    const std::shared_ptr<FrameAnimationView>& gifMarketView() const { return gifMarketView_; }
    const std::shared_ptr<platform::ImageView>& bannerMarketView() const { return bannerMarketView_; }
    const std::shared_ptr<platform::Button>& button() const { return button_; }

private:
    static std::shared_ptr<HeadViewMarketIcon> make(double height, bool needLine);
    void addButton(const platform::Rect& frame, platform::View& parent);
    void didMoveToWindow() override;

    std::shared_ptr<platform::View> line_;
    std::shared_ptr<BreathingView> breath_;
    std::shared_ptr<FrameAnimationView> gifMarketView_;
    std::shared_ptr<platform::ImageView> bannerMarketView_;
    std::shared_ptr<platform::Button> button_;
    std::weak_ptr<HeadViewMarketDelegate> delegate_;
    bool skinRoot_ = false;
};
