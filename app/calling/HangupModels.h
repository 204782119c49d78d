#pragma once
// The after-call page's records: the facts of the ended call, the content of the header
// band, the middle block and the action block, and the protocol through which content asks
// the page to close. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/TextMeasurer.h"

namespace platform {
class Image;
}

// Filled once by the calling screen before the page opens; read only afterwards.
struct HangupModel {
    bool isPal = false;  // also YES when the calling screen never learnt it
    bool isIncomingCall = false;
    bool isBackCall = false;
    bool usingNewBackCallMode = false;
    int callDur = 0;          // seconds connected; 0 when it never connected
    int errorCode = 0;        // 0 when the call ended without error
    int remainMinute = -1;    // −1 when no balance was reported
    int errorCompansate = 0;  // minutes granted for this failed call
    std::string number;       // as the calling screen shows it
    int64_t startTime = 0;    // seconds since 1970
};

// Content of the coloured header band; an unset colour keeps the view's own default.
struct HeaderViewModel {
    std::optional<std::string> mainText;
    std::optional<platform::AttributedText> mainAttrString;
    std::optional<std::string> altText;
    std::optional<platform::AttributedText> altAttrString;
    std::optional<platform::Color> backgroundColor;
    std::optional<platform::Color> mainTextColor;
    std::optional<platform::Color> altTextColor;
};

// Content of the block under the header; the page makes the block only with an icon.
struct MiddleViewModel {
    bool highlightText = false;
    bool isError = false;
    std::shared_ptr<platform::Image> icon;
    std::optional<std::string> text;
    std::optional<std::string> altText;
};

// Content and actions of the action block. The block watches buttonState and
// spitGuideText: content changes them after the page is shown.
class MainActionViewModel {
public:
    using Block = std::function<void()>;
    enum ButtonState { kIdle = 0, kBusy = 1, kBusyEnded = 2, kHidden = 3 };

    bool lightBg = false;
    std::optional<std::string> mainButtonTitle;  // none leaves no room for the main button
    Block onMainButtonClick;                     // the main button exists only with this
    std::optional<std::string> redialGuideText;  // shown only without spitGuideText
    Block onRedialButtonClick;
    Block onSpitButtonClick;
    Block onHideButtonClick;

    int buttonState() const { return buttonState_; }
    void setButtonState(int state);
    const std::optional<std::string>& spitGuideText() const { return spitGuideText_; }
    void setSpitGuideText(std::optional<std::string> text);

    // Told the key ("buttonState" or "spitGuideText") after every change; the token
    // removes the observer.
    using Observer = std::function<void(const std::string& keyPath)>;
    int addObserver(Observer observer);
    void removeObserver(int token);

private:
    void notify(const std::string& keyPath);
    int buttonState_ = kIdle;
    std::optional<std::string> spitGuideText_;
    std::vector<std::pair<int, Observer>> observers_;
    int nextToken_ = 1;
};

// Implemented by the after-call page.
class ModelChangeDelegate {
public:
    virtual ~ModelChangeDelegate() = default;
    virtual void close() = 0;         // at once, without animation
    virtual void closeAnimate() = 0;  // with animation
    virtual void stopAutoClose() = 0;
};
