#pragma once
// The base of every dial-pad key: touch tracking, the pressed background, the 0.6-s long
// press, the hand-over to the gesture layer and the press view, and the click token that
// lets one key at a time be pressed. The token lives in every key's copy of `clickable`,
// kept in step by N_CLICK_TOKEN_BUSY / N_CLICK_TOKEN_IDLE; it relies on broadcasts being
// delivered synchronously on the posting (main) thread. Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "app/uikit/skin/SelfSkinChangeProtocol.h"
#include "platform/ui/Color.h"
#include "platform/ui/View.h"

class GesturePadKeyDelegate;
class PhonePadKeyProtocol;
class PhonePadPressProtocol;
namespace platform {
class Image;
class Timer;
}  // namespace platform

class SuperKey : public platform::View, public SelfSkinChangeProtocol {
public:
    static constexpr double kLongPressSeconds = 0.6;

    explicit SuperKey(const platform::Rect& frame);
    ~SuperKey() override;
    std::string className() const override { return "SuperKey"; }
    std::string describeContent() const override { return "key=\"" + str_number + "\""; }

    // What a key does; overridden by the kinds of keys.
    virtual void doWhenPress() {}
    virtual void doWhenLeftSlide() { doWhenSlide(); }
    virtual void doWhenLongPress() { have_done_longclick = true; }
    virtual void doWhenSlide() {}
    virtual void doWhenTokenBusy() { clickable = false; }
    virtual void doWhenTokenIdle() { clickable = true; }

    void touchesBegan(const platform::TouchList& touches, const platform::Event& event) override;
    void touchesMoved(const platform::TouchList& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchList& touches, const platform::Event& event) override;
    void touchesCancelled(const platform::TouchList& touches, const platform::Event& event) override;
    virtual void endClickKeyPad();
    virtual void backNormalKeyPad();
    void drawRect(const platform::Rect& rect) override;
    bool selfSkinChange(const std::string& style) override;

    std::shared_ptr<PhonePadKeyProtocol> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PhonePadKeyProtocol> d) { delegate_ = std::move(d); }
    void setGestureDelegate(std::weak_ptr<GesturePadKeyDelegate> d) { gestureDelegate_ = std::move(d); }
    void setPressDelegate(std::weak_ptr<PhonePadPressProtocol> d) { pressDelegate_ = std::move(d); }
    std::shared_ptr<PhonePadPressProtocol> pressDelegate() const { return pressDelegate_.lock(); }

    std::string str_number;
    int number = 0;
    bool clickable = true;
    bool being_click = false;
    bool have_done_longclick = false;
    std::shared_ptr<platform::Image> img_bg, img_bg_selected, img_bg_normal;
    bool isGestureMode = false;
    bool preGestureMode = false;
    bool isAnimation = false;
    bool keyboardHasAnimation = false;
    bool isA = false, isL = false, isMaxWidth = false;
    double topAdjust = 0;

    // Whether the long-press timer of the current touch is still waiting.
    bool longPressTimerRunning() const;

protected:
    // Takes the click token (this key first, then the broadcast).
    void takeToken();
    // Starts the 0.6-s timer; `replace` invalidates a previous one first.
    void startLongPressTimer(bool replace);
    // Stops a waiting timer; true when it was still waiting.
    bool stopLongPressTimer();
    bool accepts() const { return clickable || being_click; }
    // The pressed background of the style's "backgroundImage_ht" and the text colours.
    void readPadKeySkin(const std::string& style);
    // Draws the background image as the key kinds share it.
    void drawBackground(const platform::Rect& rect);

    std::shared_ptr<platform::Timer> m_timer;
    std::weak_ptr<PhonePadKeyProtocol> delegate_;
    std::weak_ptr<GesturePadKeyDelegate> gestureDelegate_;
    std::weak_ptr<PhonePadPressProtocol> pressDelegate_;
    std::optional<platform::Color> textColor_, textColor_ht_, minorTextColor_;
};
