/*
 * Shows one contact's phone numbers as a table and leads from a row to the editor for that
 * number's gesture. The person's id has to be set before the view loads, because loadView takes
 * the contact and its phones from the cache and keeps them for the table callbacks. A gesture name
 * built from number and person links a row to the stored gestures: it finds the thumbnail, and a
 * tap passes the same name to the editor. The table is reloaded whenever the page appears, which
 * brings in thumbnails changed in the editor.
 */
#include "app/gesture/ui/pages/GestureActionPickerViewController.h"

#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/PhoneDataModel.h"
#include "app/gesture/Gesture.h"
#include "app/gesture/GestureModel.h"
#include "app/gesture/GestureRecognizer.h"
#include "app/gesture/GestureUtility.h"
#include "app/gesture/ui/pages/GestureEditViewController.h"
#include "app/numbers/FormatPhoneNumber.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/rows/FennickTableViewCell.h"
#include "app/uikit/rows/ZVCreateCell.h"
#include "app/uikit/skin/SkinHandler.h"
#include "app/uikit/skin/WithSkin.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

namespace {

platform::Color skinColor(const std::string& style, platform::Color fallback) {
    return ZVDialerResourceManager::getColorForStyle(style).value_or(fallback);
}

// The thumbnail of the saved gesture of that name, if any.
std::shared_ptr<platform::Image> thumbnailOf(const std::string& name) {
    // The gesture is looked up in the shared recognizer on each call, so the answer follows what
    // is stored at that moment. A null result also tells didSelectRowAtIndexPath that there is no
    // gesture to edit yet.
    auto gesture = GestureModel::getShareInstance()->mGestureRecognier()->getGesture(name);
    return gesture ? gesture->convertToImage() : nullptr;
}

}  // namespace

GestureActionPickerViewController::~GestureActionPickerViewController() {
    if (isViewLoaded()) SkinHandler::removeRecursively(SkinHost(view()));
}

std::shared_ptr<GestureActionPickerViewController> GestureActionPickerViewController::initWithPersonID(
    int32_t personID) {
    auto page = std::make_shared<GestureActionPickerViewController>();
    page->personID_ = personID;
    return page;
}

std::string GestureActionPickerViewController::headerColorStyle(int32_t personID) {
    // Ids map onto six styles by remainder: 8 gives person_default_image_2_color. Zero and
    // negative ids use style 0; without that clamp -1 % 6 would be -1 and name a style outside 0
    // to 5.
    return "person_default_image_" + std::to_string((personID > 0 ? personID : 0) % 6) + "_color";
}

void GestureActionPickerViewController::loadView() {
    const double width = screenWidth();
    auto root =
        std::make_shared<platform::View>(platform::Rect{0, 0, width, applicationFrameHeight() + headerBarTopOffset()});
    root->setBackgroundColor(skinColor("zv_color_grey_50", platform::Color::white(0.98)));
    setView(root);

    const double top = headerBarTopOffset();
    contactModel_ = ContactCacheDataManager::instance()->contactCacheItem(personID_);
    // An id unknown to the cache gives an empty list, so the table has no rows and the title stays
    // blank. The list is read once here; viewWillAppear redraws the rows but does not fetch the
    // contact again.
    phoneList_ = contactModel_ ? contactModel_->phones : std::vector<std::shared_ptr<PhoneDataModel>>{};

    // The page must already be owned by a shared_ptr here, or shared_from_this fails. The back
    // handler captures the weak pointer so that it does not keep the page alive.
    std::weak_ptr<GestureActionPickerViewController> weak =
        std::static_pointer_cast<GestureActionPickerViewController>(shared_from_this());
    // The header in the contact's colour, with a white title and a white back arrow.
    PageHeaderParts header;
    header.light = true;
    header.frame = platform::Rect{0, 0, width, top + 45};
    header.groundColour = skinColor(headerColorStyle(personID_), platform::Color::fromRGB(0x2DA1F7));
    header.title = contactModel_ ? contactModel_->fullName.value_or("") : "";
    header.titleWidth = 198;
    header.titleFontSize = 19;
    header.onBack = [weak] {
        if (auto self = weak.lock()) self->gotoBack();
    };
    installHeader(header);

    table_ = std::make_shared<platform::TableView>(platform::Rect{0, top + 45, width, screenHeight() - 65},
                                                   platform::TableViewStyle::Plain);
    ZVCreateCell::setExtraCellLineHidden(*table_);
    WithSkin::setSkinStyleWithHostForStyle(*table_, SkinHost(this), std::string("UITableView_withBackground_style"));
    table_->setSectionHeaderHeight(0);
    table_->setRowHeight(kRowHeight);
    table_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::SingleLine);
    // The page owns the table, so the table gets weak pointers back; strong ones would form a
    // cycle and neither would be freed.
    table_->setDataSource(std::weak_ptr<platform::TableViewDataSource>(weak.lock()));
    table_->setTableDelegate(std::weak_ptr<platform::TableViewDelegate>(weak.lock()));
    root->addSubview(table_);
}

void GestureActionPickerViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    platform::Application::sharedApplication().setStatusBarStyle(platform::StatusBarStyle::LightContent);
    if (table_) table_->reloadData();
}

void GestureActionPickerViewController::gotoBack() {
    if (auto navigation = navigationController()) navigation->popViewController(true);
}

bool GestureActionPickerViewController::implements(platform::TableOptional m) const {
    return m == platform::TableOptional::HeightForRow || m == platform::TableOptional::DidSelectRow;
}

int GestureActionPickerViewController::numberOfRowsInSection(platform::TableView&, int) {
    return int(phoneList_.size());
}

std::string GestureActionPickerViewController::gestureNameAt(size_t row) const {
    // A row past the end counts as a missing phone and yields a name with an empty number. The
    // conditional produces a temporary shared_ptr, which the const reference keeps alive to the
    // end of the function.
    const auto& phone = row < phoneList_.size() ? phoneList_[row] : nullptr;
    return GestureUtility::serializerNameWithPersonIDWithAction(phone ? phone->number().value_or("") : "", personID_,
                                                                0);
}

std::shared_ptr<platform::TableViewCell> GestureActionPickerViewController::cellForRowAtIndexPath(
    platform::TableView&, platform::IndexPath ip) {
    // Each request builds a new cell, so the subviews added below cannot pile up on a reused one.
    auto cell = FennickTableViewCell::initWithStyle(platform::TableViewCellStyle::Default, std::nullopt);
    cell->refreshSeparateLineColor(skinColor("zv_color_red_150", platform::Color::white(0.9)));
    const auto& phone = phoneList_[size_t(ip.row)];
    const bool usable = phone && phone->isForGesture();
    const std::string name = gestureNameAt(size_t(ip.row));

    auto thumbnail = std::make_shared<platform::ImageView>(platform::Rect{15, 5, 40, 40});
    thumbnail->setTag(kThumbnailTag);
    auto picture = usable ? thumbnailOf(name) : nullptr;
    thumbnail->setImage(picture ? picture
                                : ZVDialerResourceManager::getImage(usable ? "gesture_add_icon_normal@2x.png"
                                                                           : "gesture_add_icon_disable@2x.png"));
    cell->contentView()->addSubview(thumbnail);

    auto number = std::make_shared<platform::Label>(platform::Rect{65, 0, 185, kRowHeight});
    number->setBackgroundColor(platform::Color::clearColor());
    number->setTextColor(usable
                             ? skinColor("zv_color_grey_800", platform::Color::darkGrayColor())
                             : skinColor("gestureActionPickerView_labelText_color", platform::Color::lightGrayColor()));
    number->setFont(platform::Font::systemFont(16));
    number->setTextAlignment(platform::TextAlignment::Left);
    // No line limit together with wrapping by character lets a long number run over several lines
    // within the 185-point label.
    number->setNumberOfLines(0);
    number->setLineBreakMode(platform::LineBreakMode::CharWrap);
    number->setText(FormatPhoneNumber::formatPhoneNumber(phone ? phone->number().value_or("") : ""));
    cell->contentView()->addSubview(number);

    auto arrow = std::make_shared<platform::ImageView>(platform::Rect{screenWidth() - 40, 0, 40, kRowHeight});
    arrow->setImage(
        ZVDialerResourceManager::getImage(usable ? "gesture_detail_normal@2x.png" : "gesture_detail_disable@2x.png"));
    cell->contentView()->addSubview(arrow);

    // With interaction off a disabled row takes no taps; didSelectRowAtIndexPath still tests the
    // phone again before it opens anything.
    cell->setUserInteractionEnabled(usable);
    auto selected = std::make_shared<platform::View>(platform::Rect{0, 0, screenWidth(), kRowHeight});
    selected->setBackgroundColor(
        ZVDialerResourceManager::sharedManager().getUIColorInDefaultPackageByNumberString("zv_color_grey_100"));
    cell->setSelectedBackgroundView(selected);
    return cell;
}

void GestureActionPickerViewController::didSelectRowAtIndexPath(platform::TableView& table, platform::IndexPath ip) {
    // Deselecting comes first so that the highlight also goes when the method returns early.
    table.deselectRowAtIndexPath(ip, true);
    const auto& phone = phoneList_[size_t(ip.row)];
    if (!phone || !phone->isForGesture()) return;
    keyName_ = gestureNameAt(size_t(ip.row));
    auto editor = GestureEditViewController::initWithGestureName(keyName_);
    // Both flags must be set before the push, because the editor's viewDidLoad reads them: one
    // picks the title, the other hides the contact button and suppresses the demo.
    editor->setIsEditGesture(thumbnailOf(keyName_) != nullptr);
    editor->setSignedContact(true);
    if (auto navigation = navigationController()) navigation->pushViewController(editor, true);
}
