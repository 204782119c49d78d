#pragma once
// A rounded, bordered button with one or two centred lines of text, coloured by a colour
// type (see ZVButtonColorManager). Colours follow the enabled state when setSkin runs: at
// creation, after every touch ends and at every skin change (the button is bound to the
// empty style under itself). An enabled button shows its highlighted colours while touched.
#include <memory>
#include <optional>
#include <string>

#include "app/uikit/skin/SelfSkinChangeProtocol.h"
#include "app/uikit/skin/ZVButtonColorManager.h"
#include "platform/ui/Button.h"

namespace platform {
class Label;
}

class ZVButton : public platform::Button, public SelfSkinChangeProtocol {
public:
    // Two lines when `second` is present and not empty; one line filling the button otherwise.
    static std::shared_ptr<ZVButton> initWithFrame(const platform::Rect& frame, int type, const std::string& first,
                                                   const std::optional<std::string>& second = std::nullopt);
    ZVButton(const platform::Rect& frame, int type);
    std::string className() const override { return "ZVButton"; }

    void setSkin();
    void setFirstLineText(const std::string& text);
    // Ignored on a one-line button.
    void setSecondLineText(const std::string& text);
    bool selfSkinChange(const std::string& style) override;

    void touchesBegan(const platform::TouchList& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchList& touches, const platform::Event& event) override;

    // The body view (rounded, bordered), the first and the second line.
    const std::shared_ptr<platform::View>& layer() const { return layer_; }
    const std::shared_ptr<platform::Label>& title() const { return title_; }
    const std::shared_ptr<platform::Label>& subtitle() const { return subtitle_; }
    int buttonType() const { return buttonType_; }
    const ZVButtonColorManager& buttonColorManager() const { return colors_; }

private:
    void paint(const ZVButtonColorManager::C& border, const ZVButtonColorManager::C& body,
               const ZVButtonColorManager::C& title, const ZVButtonColorManager::C& subtitle);

    std::shared_ptr<platform::View> layer_;
    std::shared_ptr<platform::Label> title_, subtitle_;
    int buttonType_;
    ZVButtonColorManager colors_;
};
