#pragma once
// The demo name of the dial-pad search guide, a two-character name with its pinyin
// ("马（Ma）丽（Li）"), whose letters light up press by press.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/View.h"

namespace platform {
class Label;
}

class DialerGuideAnimationStringView : public platform::View {
public:
    // Character, "（", two letters, "）", twice; ten UTF-16 units.
    static constexpr const char* kDemoName = "马（Ma）丽（Li）";
    // The four letters typed, as written in the demo name.
    static const std::vector<std::string>& pinyinLetters();

    static std::shared_ptr<DialerGuideAnimationStringView> initWithFrame(const platform::Rect& frame);
    explicit DialerGuideAnimationStringView(const platform::Rect& frame) : View(frame) {}
    std::string className() const override { return "DialerGuideAnimationStringView"; }

    // Lights up the letters of press `step` (0 to 3); colours added before stay.
    void refreshStringView(int step);
    // The colour of each character of the demo name now.
    const std::vector<platform::Color>& colours() const { return colours_; }
    const std::shared_ptr<platform::Label>& animationLabel() const { return animationLabel_; }

private:
    void build();
    void show();
    std::shared_ptr<platform::Label> animationLabel_;
    std::vector<std::string> characters_;
    std::vector<platform::Color> colours_;
};
