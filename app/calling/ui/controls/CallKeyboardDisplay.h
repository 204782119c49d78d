#pragma once
// The in-call keypad over the calling screen: a line with the keys typed so far and the
// drawn keypad under it, both added to a holder view, hidden until shown. Every key goes
// on to the delegate (the calling screen). The typed keys are kept for the display's life,
// across hiding and showing. Main thread only.
#include <memory>
#include <string>

#include "app/calling/ui/controls/CallKeyboard.h"

namespace platform {
class Label;
class View;
}  // namespace platform

class CallKeyboardDisplay : public CallKeyboardDelegate, public std::enable_shared_from_this<CallKeyboardDisplay> {
public:
    static std::shared_ptr<CallKeyboardDisplay> initWithHolderViewAndDelegate(
        const std::shared_ptr<platform::View>& holder, std::weak_ptr<CallKeyboardDelegate> delegate);

    void onKeyPressed(const std::string& key) override;
    void showDisplay();
    void hideDisplay();

    const std::shared_ptr<platform::Label>& inputLabel() const { return inputLabel_; }
    const std::shared_ptr<CallKeyboard>& keyboard() const { return keyboard_; }
    const std::string& input() const { return input_; }

    static constexpr double kShowDuration = 0.5;
    static constexpr double kHideDuration = 0.2;

private:
    void build(const std::shared_ptr<platform::View>& holder);

    std::shared_ptr<platform::Label> inputLabel_;
    std::shared_ptr<CallKeyboard> keyboard_;
    std::string input_;
    std::weak_ptr<CallKeyboardDelegate> delegate_;
};
