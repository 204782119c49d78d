/*
 * Builds the card for one installed skin and passes its touches on to the delegate. Creation takes
 * two steps: the constructor sets the size and keeps the skin, then initWithSkinInfo calls
 * build(), which makes the child views. The methods that show or hide the check mark and the
 * delete button use those children, so they need an item that has been built. Touches travel
 * through closures to viewTapped() or deleteButtonClicked(), which call the delegate if it still
 * exists.
 */
#include "app/uikit/skinpage/LocalSkinItemView.h"

#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "app/uikit/skin/ZVSkinInfo.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ReviewExemptions.h"

LocalSkinItemView::LocalSkinItemView(std::shared_ptr<ZVSkinInfo> skin)
    : View(platform::Rect{0, 0, 145, 115}), skinInfo_(std::move(skin)) {}

std::shared_ptr<LocalSkinItemView> LocalSkinItemView::initWithSkinInfo(std::shared_ptr<ZVSkinInfo> skin) {
    auto item = std::make_shared<LocalSkinItemView>(std::move(skin));
    // Cannot move into the constructor: build() calls shared_from_this(), which works only once a
    // shared_ptr owns the item.
    item->build();
    return item;
}

void LocalSkinItemView::build() {
    auto& rm = ZVDialerResourceManager::sharedManager();
    setBackgroundColor(platform::Color::clearColor());

    auto background = std::make_shared<platform::ImageView>(rm.getImageByName("theme_local_skin_bg@2x.png"));
    auto frame = background->frame();
    // Moves the card down by 10 and keeps the width and height the image view already has.
    background->setFrame({0, 10, frame.size.width, frame.size.height});
    addSubview(background);

    iconImageView_ = std::make_shared<platform::ImageView>(platform::Rect{5, 40, 135, 80});
    // A preview keeps its proportions in the frame.
    iconImageView_->setContentMode(platform::ContentMode::ScaleAspectFit);
    // A null skin is allowed and gives a card with no icon and an empty name.
    if (skinInfo_) iconImageView_->setImage(skinInfo_->skinIcon);
    addSubview(iconImageView_);

    textLabel_ = std::make_shared<platform::Label>(platform::Rect{5, 9, 135, 30});
    textLabel_->setBackgroundColor(platform::Color::clearColor());
    textLabel_->setText(skinInfo_ ? skinInfo_->name : std::string());
    textLabel_->setTextColor(rm.getUIColorFromNumberString(std::string("defaultTextBlack_color")));
    textLabel_->setFont(platform::Font::systemFont(16));
    addSubview(textLabel_);

    checkedView_ = std::make_shared<platform::ImageView>(rm.getImageByName("local_skin_item_checked@2x.png"));
    frame = checkedView_->frame();
    // Added after the icon, which it overlaps: the icon spans x 5 to 140 and y 40 to 120, and the
    // mark starts inside that area.
    checkedView_->setFrame({124, 104, frame.size.width, frame.size.height});
    platform::ReviewExemptions::exempt(
        checkedView_, platform::kReviewOverlay,
        "the design puts the check mark at (124, 104), on the preview's lower right corner");
    addSubview(checkedView_);

    auto deleteImage = rm.getImageByName("local_skin_item_delete@2x.png");
    const platform::Size deleteSize = deleteImage ? deleteImage->size() : platform::Size{};
    deleteButton_ = std::make_shared<platform::Button>(platform::Rect{126, 3, deleteSize.width, deleteSize.height});
    deleteButton_->setImage(deleteImage, platform::ControlState::Normal);
    platform::ReviewExemptions::exempt(
        deleteButton_, platform::kReviewOverlay,
        "the design puts the delete button at (126, 3), on the card's upper right corner");
    // Weak, because the item owns the button and the recognizer, and they own these closures. A
    // shared_ptr captured here would close a cycle and keep the item alive for ever.
    std::weak_ptr<LocalSkinItemView> weak = std::static_pointer_cast<LocalSkinItemView>(shared_from_this());
    deleteButton_->addAction(
        [weak](platform::Control&, const platform::Event*) {
            if (auto self = weak.lock()) self->deleteButtonClicked();
        },
        platform::ControlEvents::TouchUpInside);
    addSubview(deleteButton_);

    tapRecognizer_ = std::make_shared<platform::TapGestureRecognizer>([weak](platform::GestureRecognizer&) {
        if (auto self = weak.lock()) self->viewTapped();
    });
    addGestureRecognizer(tapRecognizer_);

    // Left until last, as these setters dereference the button, the recognizer and the check mark.
    // Hiding the delete button also turns taps on the body on.
    setShowsDeleteButton(false);
    setShowsCheckedView(false);
    // This flag is separate from the check mark: setting it shows or hides nothing, which is the
    // work of setShowsCheckedView.
    setIsChecked(false);
}

bool LocalSkinItemView::showsCheckedView() const { return !checkedView_->isHidden(); }

void LocalSkinItemView::setShowsCheckedView(bool shows) { checkedView_->setHidden(!shows); }

bool LocalSkinItemView::showsDeleteButton() const { return !deleteButton_->isHidden(); }

void LocalSkinItemView::setShowsDeleteButton(bool shows) {
    deleteButton_->setHidden(!shows);
    // An item offering deletion takes no taps on its body.
    tapRecognizer_->setEnabled(!shows);
}

void LocalSkinItemView::viewTapped() {
    // delegate() locks a weak pointer, so the tap is dropped when the delegate is gone, and d
    // keeps it alive during the call.
    if (auto d = delegate()) d->localSkinItemViewDidClick(*this);
}

void LocalSkinItemView::deleteButtonClicked() {
    if (auto d = delegate()) d->localSkinItemViewDeleteButtonDidClick(*this);
}
