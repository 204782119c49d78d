/*
 * Makes a table row in two stages: the fixed parts are laid out once for the given size, and the
 * two texts are filled in for a person id as often as the row is reused. The texts are read from
 * the shared contact cache at each fill, so a later change in the cache shows only after another
 * fill.
 */
#include "app/account/ui/login/VoipFriendViewCell.h"

#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/PhoneDataModel.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

std::shared_ptr<VoipFriendViewCell> VoipFriendViewCell::initWithStyleReuseIdentifierPersonIdSizeImage(
    platform::TableViewCellStyle style, std::optional<std::string> reuseIdentifier, int32_t personId,
    const platform::Size& size, std::shared_ptr<platform::Image> image) {
    auto cell = std::make_shared<VoipFriendViewCell>(style, std::move(reuseIdentifier));
    cell->setFrame({0, 0, size.width, size.height});
    cell->build(size, image);
    // Has to follow the building step, which creates the labels that this call writes to.
    cell->setData(personId);
    return cell;
}

void VoipFriendViewCell::build(const platform::Size& size, const std::shared_ptr<platform::Image>& image) {
    const double w = size.width;
    const double h = size.height;
    nameLabel_ = std::make_shared<platform::Label>(platform::Rect{20, 10, w - 80, 20});
    phoneLabel_ = std::make_shared<platform::Label>(platform::Rect{20, 40, w - 80, 20});
    addSubview(nameLabel_);
    addSubview(phoneLabel_);
    auto line = std::make_shared<platform::Label>(platform::Rect{0, h - 1, w, 1});
    line->setBackgroundColor(ZVDialerResourceManager::sharedManager().getUIColorFromNumberString(
        std::string("baseContactCell_downSeparateLine_color")));
    addSubview(line);
    if (image) {
        // The picture keeps its own size and is centred in height: 24 points high in a row of 72
        // gives a top of (72 - 24) / 2 = 24. Without an image the row simply has none.
        const platform::Size s = image->size();
        auto picture =
            std::make_shared<platform::ImageView>(platform::Rect{w - 80, (h - s.height) / 2, s.width, s.height});
        picture->setImage(image);
        addSubview(picture);
    }
}

void VoipFriendViewCell::setData(int32_t personId) {
    // Both texts start empty and are written in every case, so a reused row never keeps the
    // previous contact's name or number.
    std::string name, number;
    if (auto contact = ContactCacheDataManager::instance()->contactCacheItem(personId)) {
        name = contact->fullName.value_or("");
        if (auto phone = contact->mainPhone()) number = phone->number().value_or("");
    }
    nameLabel_->setText(name);
    phoneLabel_->setText(number);
}
