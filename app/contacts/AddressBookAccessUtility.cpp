/*
 * Reads the address-book permission and builds the plain views for the access hint. It keeps no
 * state: each call asks the platform again or returns a new view that the caller owns, with
 * picture and text colour taken from the skin.
 */
#include "app/contacts/AddressBookAccessUtility.h"

#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

bool AddressBookAccessUtility::isAccessible() {
    return platform::ab::AddressBook::authorizationStatus() == platform::ab::AuthorizationStatus::Authorized;
}

std::shared_ptr<platform::View> AddressBookAccessUtility::accessHintImageView() {
    const double width = screenWidth();
    const double height = screenHeight();
    auto view = std::make_shared<platform::View>(platform::Rect(0, 0, width, height));
    view->setBackgroundColor(platform::Color::whiteColor());
    auto picture = ZVDialerResourceManager::getImage("feature_guide_title@2x.png");
    auto imageView = std::make_shared<platform::ImageView>(picture);
    // Without a picture the size is zero, so the image view takes no room and only the white
    // background shows.
    const platform::Size size = picture ? picture->size() : platform::Size{};
    // A 480-point screen puts the picture at 76.8, a 568-point one at 124.96.
    const double top = height * (height < 500 ? 0.16 : 0.22);
    imageView->setFrame({width / 2 - size.width / 2, top, size.width, size.height});
    view->addSubview(imageView);
    return view;
}

// The frame is empty, so the caller has to set text and frame before anything shows.
std::shared_ptr<platform::Label> AddressBookAccessUtility::commonLabel() {
    auto label = std::make_shared<platform::Label>(platform::Rect(0, 0, 0, 0));
    label->setTextColor(
        ZVDialerResourceManager::sharedManager().getUIColorFromNumberString(std::string("defaultTextBlack_color")));
    label->setBackgroundColor(platform::Color::clearColor());
    label->setFont(platform::Font::systemFont(14));
    label->setTextAlignment(platform::TextAlignment::Center);
    return label;
}
