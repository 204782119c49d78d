/*
 * Adds a detail button to the contact row and opens the contact page when it is tapped. The
 * subclass creates the button during its set-up; the gesture-mode and skin methods then work on
 * that same button, so they need it to exist already.
 */
#include "app/dialer/ui/calllog/DetailButtonContactCell.h"

#include "app/dialer/ui/calllog/ContactsRowData.h"
#include "app/uikit/Navigator.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "app/uikit/controls/ZVUIButton.h"

void DetailButtonContactCell::addDetailButton(platform::View& parent) {
    detailButton_ = std::make_shared<ZVUIButton>(platform::Rect{screenWidth() - 50, 0, 50, kRowHeight});
    // The cell owns the button and the button holds this action, so a strong capture would keep
    // both alive for good. shared_from_this also needs the cell to be owned by a shared_ptr
    // already, which rules out a call from a constructor.
    std::weak_ptr<DetailButtonContactCell> weak = std::static_pointer_cast<DetailButtonContactCell>(shared_from_this());
    detailButton_->addAction(
        [weak](platform::Control&, const platform::Event*) {
            if (auto self = weak.lock()) self->accessoryButtonClicked();
        },
        platform::ControlEvents::TouchUpInside);
    parent.addSubview(detailButton_);
}

void DetailButtonContactCell::accessoryButtonClicked() {
    // The record is read at tap time, so a reused cell opens the page of the row it shows now.
    const auto data = ContactsRowData::from(currentData());
    if (!data.valid) return;
    Navigator::open(route::ContactPage{data.personID, data.number});
}

void DetailButtonContactCell::setLongGestureMode(bool on) {
    WithEyeViewForBaseContactCell::setLongGestureMode(on);
    detailButton_->setEnabled(!on);
}

bool DetailButtonContactCell::selfSkinChange(const std::string& style) {
    WithEyeViewForBaseContactCell::selfSkinChange(style);
    auto& resources = ZVDialerResourceManager::sharedManager();
    if (auto dict = resources.getPropertyDicByStyle(style)) {
        // A style that lacks one of the two keys leaves that image as it was.
        if (auto name = ZVDialerResourceManager::styleString(*dict, "detailButton_backgroundImage"))
            detailButton_->setBackgroundImage(resources.getCachedImageByName(name), platform::ControlState::Normal);
        if (auto name = ZVDialerResourceManager::styleString(*dict, "detailButton_backgroundImage_ht"))
            detailButton_->setBackgroundImage(resources.getCachedImageByName(name),
                                              platform::ControlState::Highlighted);
    }
    return true;
}
