/*
 * Lays one image view over a host view when a condition block allows it, and runs a removal block
 * when that image is taken away. Each attach method ends in attachToViewAtPositionImage; the
 * button variants can also register a tap target, whose tap goes through removeTip to detach. The
 * image view doubles as the record that the tip was shown: it stays set after removal, so one tip
 * object cannot show twice. UserSettingHighlightTip builds both blocks from a single user default.
 */
#include "app/presentation/ui/HighlightTip.h"

#include "app/foundation/BasicUtil.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

HighlightTip::HighlightTip(Condition condition, RemoveAction removeTipAction)
    : conditionCheckBlock_(std::move(condition)), removeTipActionBlock_(std::move(removeTipAction)) {}

HighlightTip::~HighlightTip() = default;

std::shared_ptr<platform::Image> HighlightTip::defaultImage() {
    return ZVDialerResourceManager::sharedManager().getImageByName("gesture_tips_new@2x.png");
}

void HighlightTip::attachToViewAtPositionImage(platform::View& view, platform::Point position,
                                               const std::shared_ptr<platform::Image>& image) {
    // The condition is asked last, so it does not run for a tip that already has its badge.
    if (!conditionCheckBlock_ || tipsView_ || !conditionCheckBlock_()) return;
    // Without an image the badge is 0 by 0 but still counts as shown, so removeTip will run the
    // removal block.
    const platform::Size size = image ? image->size() : platform::Size{0, 0};
    tipsView_ = std::make_shared<platform::ImageView>(platform::Rect{position.x, position.y, size.width, size.height});
    tipsView_->setImage(image);
    view.addSubview(tipsView_);
}

void HighlightTip::attachToViewAtPosition(platform::View& view, platform::Point position) {
    attachToViewAtPositionImage(view, position, defaultImage());
}

void HighlightTip::attachToButtonAtPositionRemoveWhenClickImage(platform::Button& button, platform::Point position,
                                                                bool removeWhenClick,
                                                                const std::shared_ptr<platform::Image>& image) {
    attachToViewAtPositionImage(button, position, image);
    if (!removeWhenClick) return;
    // The button's block holds the tip weakly and so does not extend its life. The target is added
    // even when the condition refused the badge; a tap then finds no tipsView_ and removeTip
    // returns at once.
    std::weak_ptr<HighlightTip> weak = weak_from_this();
    boundButton_ = std::static_pointer_cast<platform::Button>(button.shared_from_this());
    button.addTarget(
        shared_from_this(),
        [weak](platform::Control&, const platform::Event*) {
            if (auto self = weak.lock()) self->executeClickAction();
        },
        platform::ControlEvents::TouchUpInside);
}

void HighlightTip::attachToButtonAtPositionImage(platform::Button& button, platform::Point position,
                                                 const std::shared_ptr<platform::Image>& image) {
    attachToButtonAtPositionRemoveWhenClickImage(button, position, true, image);
}

void HighlightTip::attachToButtonAtPosition(platform::Button& button, platform::Point position) {
    attachToButtonAtPositionRemoveWhenClickImage(button, position, true, defaultImage());
}

void HighlightTip::removeTip() {
    if (!tipsView_) return;
    detach();
    if (removeTipActionBlock_) removeTipActionBlock_();
}

void HighlightTip::detach() {
    if (tipsView_) tipsView_->removeFromSuperview();
    // The tip itself is the target key given to addTarget, so this drops its own tap handling and
    // leaves the button's other targets alone.
    if (auto button = boundButton_.lock()) button->removeTarget(this, platform::ControlEvents::TouchUpInside);
    boundButton_.reset();
}

UserSettingHighlightTip::UserSettingHighlightTip(const std::string& settingKey, const platform::Value& expectedValue)
    : HighlightTip(
          [settingKey, expectedValue] {
              // With true expected, the badge shows when nothing is stored or false is stored, and
              // stays away once true is stored. A key the catalogue does not know also counts as
              // missing.
              const auto entry = UserDefaultsCatalogue::find(settingKey);
              return !entry || !UserDefaultsCatalogue::isStored(settingKey.c_str()) ||
                     !BasicUtil::objectEqualTo(UserDefaultsCatalogue::readValue(*entry), expectedValue);
          },
          [settingKey, expectedValue] {
              if (auto entry = UserDefaultsCatalogue::find(settingKey))
                  (void)UserDefaultsCatalogue::writeValue(*entry, expectedValue);  // the value read from the same entry
          }),
      settingKey_(settingKey),
      expectedValue_(expectedValue) {}
