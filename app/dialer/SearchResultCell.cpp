/*
 * Puts a details button at the right edge of a contact row and opens the page of the row's person
 * or number when it is tapped. setUp builds the button, so it has to run before the long-gesture
 * and skin methods, which use the button without checking it. The row's content and swipe handling
 * stay with the base class, which each of these overrides calls.
 */
#include "app/dialer/SearchResultCell.h"

#include "app/calllog/ui/ContactsRowData.h"
#include "app/contactinfo/standins/ContactInfoManager.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/ZVCreateCell.h"
#include "app/uikit/ZVDialerResourceManager.h"
#include "app/uikit/ZVUIButton.h"

void SearchResultCell::registerCellClass() { ZVCreateCell::registerCellClass<SearchResultCell>("SearchResultCell"); }

void SearchResultCell::setUp(bool useDefaultSelectedBackgroundColor) {
    // The base gives the row its swipe strategy and opens or closes the slide items.
    WithEyeViewForBaseContactCell::setUp(useDefaultSelectedBackgroundColor);
    detailButton_ = std::make_shared<ZVUIButton>(platform::Rect{screenWidth() - 50, 0, 50, kRowHeight});
    // The button keeps this closure and the cell keeps the button, so a strong pointer here would
    // keep both alive for ever. shared_from_this also needs a cell already held by a shared_ptr,
    // which rules out a call from the constructor.
    std::weak_ptr<SearchResultCell> weak = std::static_pointer_cast<SearchResultCell>(shared_from_this());
    detailButton_->addAction(
        [weak](platform::Control&, const platform::Event*) {
            if (auto self = weak.lock()) self->accessoryButtonClicked();
        },
        platform::ControlEvents::TouchUpInside);
    userContentView()->addSubview(detailButton_);
    setIsHighlightedName(true);
    setIsHighlightedNumber(true);
}

void SearchResultCell::setDataToCell() {
    if (currentData().has_value()) WithEyeViewForBaseContactCell::setDataToCell();
}

void SearchResultCell::accessoryButtonClicked() {
    const auto data = ContactsRowData::from(currentData());
    if (!data.valid) return;
    // Only a positive id opens a person; 0 or -1 falls back to the number.
    if (data.personID > 0)
        ContactInfoManager::instance().showContactInfoByPersonId(data.personID);
    else
        ContactInfoManager::instance().showContactInfoByPhoneNumber(data.number);
}

void SearchResultCell::setLongGestureMode(bool on) {
    WithEyeViewForBaseContactCell::setLongGestureMode(on);
    detailButton_->setEnabled(!on);
}

bool SearchResultCell::selfSkinChange(const std::string& style) {
    WithEyeViewForBaseContactCell::selfSkinChange(style);
    auto& resources = ZVDialerResourceManager::sharedManager();
    // An unknown style, or one without these image names, leaves the button's present images in
    // place.
    if (auto dict = resources.getPropertyDicByStyle(style)) {
        if (auto name = ZVDialerResourceManager::styleString(*dict, "detailButton_backgroundImage"))
            detailButton_->setBackgroundImage(resources.getCachedImageByName(name), platform::ControlState::Normal);
        if (auto name = ZVDialerResourceManager::styleString(*dict, "detailButton_backgroundImage_ht"))
            detailButton_->setBackgroundImage(resources.getCachedImageByName(name),
                                              platform::ControlState::Highlighted);
    }
    return true;
}

// Gives start and length, not start and end: location 3 with length 4 becomes {3, 4}.
std::vector<int32_t> SearchResultCell::getArratFromRange(platform::text::Range range) {
    return {static_cast<int32_t>(range.location), static_cast<int32_t>(range.length)};
}
