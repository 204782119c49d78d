#pragma once
// A new-feature badge laid over a view or a button: shown while its condition holds, at most
// once per tip, and removed for good by the user (the removal block records that). Callers
// that refill a view make a new tip each time. Main thread.
#include <functional>
#include <memory>

#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/Geometry.h"

namespace platform {
class Button;
class Image;
class ImageView;
class View;
}  // namespace platform

class HighlightTip : public std::enable_shared_from_this<HighlightTip> {
public:
    using Condition = std::function<bool()>;
    using RemoveAction = std::function<void()>;

    // initWithCondition:removeTipAction:; a tip without condition never shows.
    HighlightTip(Condition condition, RemoveAction removeTipAction);
    virtual ~HighlightTip();

    // Adds the badge at the point (its top-left corner, in the view's coordinates) when the
    // condition holds and the tip has no badge yet.
    void attachToViewAtPositionImage(platform::View& view, platform::Point position,
                                     const std::shared_ptr<platform::Image>& image);
    void attachToViewAtPosition(platform::View& view, platform::Point position);
    // As for a view; with removeWhenClick, a tap on the button removes the badge.
    void attachToButtonAtPositionRemoveWhenClickImage(platform::Button& button, platform::Point position,
                                                      bool removeWhenClick,
                                                      const std::shared_ptr<platform::Image>& image);
    void attachToButtonAtPositionImage(platform::Button& button, platform::Point position,
                                       const std::shared_ptr<platform::Image>& image);
    void attachToButtonAtPosition(platform::Button& button, platform::Point position);

    void executeClickAction() { removeTip(); }
    // Takes the badge away and runs the removal block, when the badge was ever shown.
    void removeTip();
    // Takes the badge out of the view tree (the tip keeps it) and gives a button the tip
    // was attached to its taps back: a detached tip no longer removes itself on a tap.
    void detach();

    // The badge, once shown; null before.
    const std::shared_ptr<platform::ImageView>& tipsView() const { return tipsView_; }
    // The skin's default badge picture.
    static std::shared_ptr<platform::Image> defaultImage();

private:
    std::shared_ptr<platform::ImageView> tipsView_;
    std::weak_ptr<platform::Button> boundButton_;
    Condition conditionCheckBlock_;
    RemoveAction removeTipActionBlock_;
};

// A badge bound to a user default: shown while the stored value is missing or differs from
// the expected one; removing it stores the expected value.
class UserSettingHighlightTip : public HighlightTip {
public:
    UserSettingHighlightTip(const std::string& settingKey, const platform::Value& expectedValue);
    const std::string& settingKey() const { return settingKey_; }

private:
    std::string settingKey_;
    platform::Value expectedValue_;
};
