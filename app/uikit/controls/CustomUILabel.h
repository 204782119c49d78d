#pragma once
// A label that acts as pressable text: highlighted while touched, runs pressBlock when the
// touch ends (wherever it ends), and shows disableColor while interaction is off and the
// colour it had before the first change while it is on.
#include <functional>
#include <optional>
#include <string>

#include "platform/ui/Label.h"

class CustomUILabel : public platform::Label {
public:
    explicit CustomUILabel(const platform::Rect& frame) : Label(frame) {}
    std::string className() const override { return "CustomUILabel"; }

    void touchesBegan(const platform::TouchList& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchList& touches, const platform::Event& event) override;
    // Without a disableColor, disabling gives the platform's default text colour.
    void setUserInteractionEnabled(bool enabled);

    const std::function<void()>& pressBlock() const { return pressBlock_; }
    void setPressBlock(std::function<void()> block) { pressBlock_ = std::move(block); }
    std::optional<platform::Color> disableColor() const { return disableColor_; }
    void setDisableColor(std::optional<platform::Color> c) { disableColor_ = c; }
    std::optional<platform::Color> originalColor() const { return originalColor_; }
    void setOriginalColor(std::optional<platform::Color> c) { originalColor_ = c; }

private:
    std::function<void()> pressBlock_;
    std::optional<platform::Color> disableColor_, originalColor_;
};
