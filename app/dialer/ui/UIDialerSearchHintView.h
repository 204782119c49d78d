#pragma once
// The illustrated hint over an empty call-log list: five lines of text and pictures,
// centred vertically in the view. No actions, no input. Main thread only.
#include <memory>
#include <string>

#include "app/uikit/skin/SelfSkinChangeProtocol.h"
#include "platform/ui/View.h"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

class UIDialerSearchHintView : public platform::View, public SelfSkinChangeProtocol {
public:
    // Height of the five lines; the block is centred in the view's height.
    static constexpr double kContentHeight = 120;
    // Width of lines 2 and 3, centred in the view's width.
    static constexpr double kLineWidth = 275;

    using View::View;
    ~UIDialerSearchHintView() override;
    std::string className() const override { return "UIDialerSearchHintView"; }
    static std::shared_ptr<UIDialerSearchHintView> initWithFrame(const platform::Rect& frame);

    // The six text labels and three pictures; the hairline and the line containers keep
    // their state.
    void hideAllView();
    void showAllView();
    bool selfSkinChange(const std::string& style) override;

    const std::shared_ptr<platform::Label>& textLine1() const { return textLine1_; }
    const std::shared_ptr<platform::Label>& textLine2_1() const { return textLine2_1_; }
    const std::shared_ptr<platform::Label>& textLine2_2() const { return textLine2_2_; }
    const std::shared_ptr<platform::Label>& textLine3_1() const { return textLine3_1_; }
    const std::shared_ptr<platform::Label>& textLine3_2() const { return textLine3_2_; }
    const std::shared_ptr<platform::Label>& textLine4() const { return textLine4_; }
    const std::shared_ptr<platform::Label>& divide() const { return divide_; }
    const std::shared_ptr<platform::ImageView>& imageView1() const { return imageView1_; }
    const std::shared_ptr<platform::ImageView>& imageView2() const { return imageView2_; }
    const std::shared_ptr<platform::ImageView>& imageView3() const { return imageView3_; }

private:
    void build();
    void setElementsHidden(bool hidden);

    std::shared_ptr<platform::Label> textLine1_, textLine2_1_, textLine2_2_, textLine3_1_, textLine3_2_, textLine4_;
    std::shared_ptr<platform::Label> divide_;
    std::shared_ptr<platform::ImageView> imageView1_, imageView2_, imageView3_;
    std::shared_ptr<platform::View> line2_, line3_;
};
