#pragma once
// A tip bubble: a text over the skin's stretchable tip picture. It goes when the first
// touch on it ends (a touch that only begins leaves it).
#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

class TipsView : public platform::View {
public:
    // Text measured up to this height at 16-point type.
    static constexpr double kMaxTextHeight = 150;

    // frame: the view; tipRect: where the tip goes inside it.
    static std::shared_ptr<TipsView> initWithTipsViewWithContentWithTipsPosition(const platform::Rect& frame,
                                                                                 const std::string& content,
                                                                                 const platform::Rect& tipRect);
    using View::View;
    std::string className() const override { return "TipsView"; }

    void touchesBegan(const platform::TouchList& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchList& touches, const platform::Event& event) override;

    const std::shared_ptr<platform::ImageView>& background() const { return background_; }
    const std::shared_ptr<platform::Label>& label() const { return label_; }

private:
    std::shared_ptr<platform::ImageView> background_;
    std::shared_ptr<platform::Label> label_;
};
