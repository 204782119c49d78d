#pragma once
// The after-call page's views: the coloured header band, the middle block (a picture with
// texts) and the action block (an optional wide main button over three round buttons:
// redial, close, complain, with guide bubbles). Sizes follow the screen width (one unit is
// a point of a 360-point-wide screen). Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "app/calling/HangupModels.h"
#include "platform/ui/Font.h"
#include "platform/ui/View.h"

namespace platform {
class Button;
class Label;
}  // namespace platform
class VoipSimpleButton;

class HangupHeaderView : public platform::View {
public:
    static std::shared_ptr<HangupHeaderView> initWithModel(const std::shared_ptr<HeaderViewModel>& model);
    explicit HangupHeaderView(const platform::Rect& frame) : View(frame) {}
    std::string className() const override { return "HangupHeaderView"; }

    const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<platform::Label>& subtitleLabel() const { return subtitleLabel_; }

private:
    void build(const HeaderViewModel& model);
    std::shared_ptr<platform::Label> titleLabel_, subtitleLabel_;
};

class HangupMiddleView : public platform::View {
public:
    static std::shared_ptr<HangupMiddleView> initWithMiddleModel(const std::shared_ptr<MiddleViewModel>& model);
    explicit HangupMiddleView(std::shared_ptr<MiddleViewModel> model);
    std::string className() const override { return "HangupMiddleView"; }

    const std::shared_ptr<MiddleViewModel>& model() const { return model_; }
    double topGap() const { return topGap_; }
    double gap() const { return gap_; }
    double iconWidth() const { return iconWidth_; }
    double iconHeight() const { return iconHeight_; }
    double labelHeight() const { return labelHeight_; }
    double altLabelHeight() const { return altLabelHeight_; }
    const std::shared_ptr<platform::View>& iconView() const { return iconView_; }
    const std::shared_ptr<platform::Label>& label() const { return label_; }
    const std::shared_ptr<platform::Label>& altLabel() const { return altLabel_; }

private:
    void measure();
    void build();
    std::shared_ptr<MiddleViewModel> model_;
    double width_ = 0, pictureHeight_ = 0;
    double topGap_ = 0, gap_ = 0, iconWidth_ = 0, iconHeight_ = 0, labelHeight_ = 0, altLabelHeight_ = 0;
    platform::Font labelFont_ = platform::Font::systemFont(17);
    platform::Font altLabelFont_ = platform::Font::systemFont(16);
    platform::Color labelTextColor_;
    std::shared_ptr<platform::View> iconView_;
    std::shared_ptr<platform::Label> label_, altLabel_;
};

class HangupActionView : public platform::View {
public:
    static std::shared_ptr<HangupActionView> initWithModel(const std::shared_ptr<MainActionViewModel>& model);
    explicit HangupActionView(std::shared_ptr<MainActionViewModel> model);
    ~HangupActionView() override;
    std::string className() const override { return "HangupActionView"; }

    // D, R and the row's top for the current screen.
    struct Measures {
        double unit, diameter, rowHeight, buttonGapV, mainButtonH, width, height, rowY;
    };
    static Measures measuresFor(const MainActionViewModel& model);

    void onMainButtonPressed();
    void showFunctionGuide(const std::string& text, bool isRightGuide);
    void onMainButtonLoading();
    void onMainButtonStopLoading(bool hide);

    const std::shared_ptr<MainActionViewModel>& model() const { return model_; }
    const Measures& measures() const { return m_; }
    const std::shared_ptr<platform::Button>& mainButton() const { return mainButton_; }
    const std::shared_ptr<VoipSimpleButton>& spitButton() const { return spitButton_; }
    const std::shared_ptr<VoipSimpleButton>& redialButton() const { return redialButton_; }
    const std::shared_ptr<VoipSimpleButton>& hideButton() const { return hideButton_; }
    const platform::Color& borderTextColor() const { return borderTextColor_; }
    // The guide bubbles shown, oldest first (each is its picture with a label on it).
    const std::vector<std::shared_ptr<platform::View>>& guides() const { return guides_; }
    static constexpr int kSpinnerTag = 1;

private:
    void build();
    void addSpitButton();
    void addRedialButton();
    void addHideButton();
    std::shared_ptr<VoipSimpleButton> roundButton(const platform::Rect& frame, const std::string& glyph,
                                                  const std::string& caption, const MainActionViewModel::Block& block);
    void observeValueForKeyPath(const std::string& keyPath);

    std::shared_ptr<MainActionViewModel> model_;
    Measures m_{};
    platform::Rect threeButtonLeftFrame_, threeButtonMiddleFrame_, threeButtonRightFrame_;
    platform::Color borderTextColor_;
    std::shared_ptr<platform::Button> mainButton_;
    std::shared_ptr<VoipSimpleButton> spitButton_, redialButton_, hideButton_;
    std::vector<std::shared_ptr<platform::View>> guides_;
    int observerToken_ = 0;
};

// A vertical gradient of one colour from transparent at the top to opaque at the bottom,
// through 0.3, 0.5, 0.7 and 0.9 at evenly spaced stops.
class HangupGradientView : public platform::View {
public:
    HangupGradientView(const platform::Rect& frame, const platform::Color& color);
    std::string className() const override { return "HangupGradientView"; }
    const platform::Color& color() const { return color_; }
    static constexpr double kAlphas[6] = {0, 0.3, 0.5, 0.7, 0.9, 1};
    void drawRect(const platform::Rect& rect) override;

private:
    platform::Color color_;
};
