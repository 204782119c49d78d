/*
 * Fills and draws one row of the contact picker. Both refresh methods set the person, tick, name
 * and number fields first and then call loadPersonData, which reads those fields to fill the
 * labels and the face. A tap goes the other way: setCheckImage turns the row's own tick over and
 * sends a SelectModel to the delegate. The row's tick is only a copy, overwritten by the next
 * refresh. The single-check flag affects the mark's colour, the text width and the delegate method
 * used, so it has to be set before a refresh.
 */
#include "app/contactlist/ui/SelectCellView.h"

#include "app/calllog/ui/FaceSticker.h"
#include "app/contactlist/ui/SelectModel.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/PersonDBA.h"
#include "app/contacts/PhoneDataModel.h"
#include "app/numbers/FormatPhoneNumber.h"
#include "app/search/SearchItemModel.h"
#include "app/search/ShownNumber.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/controls/ZVRichLabel.h"
#include "app/uikit/controls/ZVRichLabelUtils.h"
#include "app/uikit/skin/SkinHandler.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ReviewExemptions.h"

using platform::Rect;

namespace {

std::optional<platform::Color> styleColour(const char* name) { return ZVDialerResourceManager::getColorForStyle(name); }

// A missing contact, a contact without a main phone and a phone without a number all give an empty
// string.
std::string mainNumberOf(const std::shared_ptr<ContactCacheDataModel>& contact) {
    if (!contact) return "";
    const auto phone = contact->mainPhone();
    return phone ? phone->number().value_or("") : "";
}

}  // namespace

std::shared_ptr<SelectCellView> SelectCellView::initWithStyle(platform::TableViewCellStyle style,
                                                              const std::optional<std::string>& reuseIdentifier) {
    auto cell = make<SelectCellView>(style, reuseIdentifier);
    // mark_ and line_ are null until build() has run, and colourMark and the bottom-line methods
    // use them unchecked, so a factory of a derived row has to call build() too.
    cell->build();
    return cell;
}

void SelectCellView::build() {
    const double W = screenWidth();
    setBackgroundColor(platform::Color::clearColor());
    // Placed from the right edge of the screen: at a width of 320 the mark runs from 261.5 to
    // 286.5.
    mark_ = std::make_shared<platform::Label>(Rect{W - 58.5, 12.5, 25, 25});
    mark_->setText("v");
    mark_->setFont(platform::Font::fontWithName("iPhoneIcon2", 24).value_or(platform::Font::systemFont(24)));
    mark_->setBackgroundColor(platform::Color::clearColor());
    if (auto c = styleColour("selectViewButtonArrowColor_normal_color")) mark_->setTextColor(*c);
    userContentView()->addSubview(mark_);
    platform::ReviewExemptions::exempt(
        mark_, platform::kReviewContrast,
        "the design draws an unticked mark in selectViewButtonArrowColor_normal_color (zv_color_grey_300)");
    // Half a point high at 55.5, so it ends exactly at the 56-point row height of the search list.
    line_ = std::make_shared<platform::Label>(Rect{12, 55.5, W - 30, 0.5});
    line_->setBackgroundColor(
        styleColour("baseContactCell_downSeparateLine_color").value_or(platform::Color::clearColor()));
    // Added to the row itself and not to userContentView, whose frame the lists set on each use.
    addSubview(line_);
}

std::string SelectCellView::describeContent() const {
    return "person=" + std::to_string(personID_) + (isChecked_ ? " ticked" : " unticked");
}

void SelectCellView::refreshDefault(const std::shared_ptr<ContactCacheDataModel>& contact, bool isCheck) {
    // The three-argument form is virtual, so a derived row's own drawing is reached from here as
    // well.
    refreshDefault(contact, isCheck, false);
}

void SelectCellView::refreshDefault(const std::shared_ptr<ContactCacheDataModel>& contact, bool isCheck,
                                    bool isShowNumber) {
    setBackgroundColor(platform::Color::clearColor());
    isChecked_ = isCheck;
    personID_ = contact ? contact->personID : 0;
    mainNumber_ = mainNumberOf(contact);
    attrName_ = FormatPhoneNumber::formatPhoneNumber(mainNumber_);
    // The contact passed in supplies only the ID and the main number; the name and the face come
    // from the cache entry for that ID. Without an entry the name is empty and the default face is
    // used.
    const auto cached = ContactCacheDataManager::instance()->contactCacheItem(personID_);
    fullName_ = cached ? cached->displayName().value_or("") : "";
    std::shared_ptr<platform::Image> face = cached ? cached->image() : nullptr;
    if (!face) face = PersonDBA::getDefaultImageByPersonID(personID_);
    loadPersonData(face, {0, 0}, nullptr, isShowNumber);
}

void SelectCellView::refreshSearchData(const std::shared_ptr<SearchItemModel>& hit, bool isCheck) {
    personID_ = hit ? hit->personID : 0;
    isChecked_ = isCheck;
    fullName_ = hit ? hit->name : "";
    // The number grouped for display, its matched digits carried onto the grouped text.
    platform::text::Range numberRange{0, 0};
    // The number is highlighted only when the hit has no name or no matched characters in it. A
    // match in the name leaves the range at length 0, which draws the number plain.
    if (hit && (hit->name.empty() || hit->hitNameInfo.empty())) numberRange = hit->hitNumberInfo;
    const auto shown = ShownNumber::of(hit ? hit->number : "", numberRange);
    attrName_ = shown.text;
    numberRange = shown.hit;
    const auto cached = ContactCacheDataManager::instance()->contactCacheItem(personID_);
    // The number reported with a tick is the hit's own raw number when it has one, otherwise the
    // main number of the cached contact.
    mainNumber_ = hit && !hit->number.empty() ? hit->number : mainNumberOf(cached);
    std::shared_ptr<platform::Image> face = cached ? cached->image() : nullptr;
    if (!face) face = PersonDBA::getDefaultImageWithoutNameByPersonID(personID_);
    std::vector<int32_t> names = hit ? hit->hitNameInfo : std::vector<int32_t>{};
    // An empty list goes over as null, because loadPersonData takes a non-null pointer as a
    // request to highlight.
    loadPersonData(face, numberRange, names.empty() ? nullptr : &names, true);
}

void SelectCellView::colourMark() {
    // In single-check mode nothing is recoloured, so a reused row keeps its last colour unless its
    // owner changes it.
    if (isSingleCheckMode_) return;
    if (auto c = styleColour(isChecked_ ? "selectViewButtonArrowColor_pressed_color"
                                        : "selectViewButtonArrowColor_normal_color"))
        mark_->setTextColor(*c);
}

void SelectCellView::loadPersonData(const std::shared_ptr<platform::Image>& face, platform::text::Range numberRange,
                                    const std::vector<int32_t>* nameRange, bool showNumber) {
    colourMark();
    const std::string name = fullName_.empty() ? platform::L("(No name)") : fullName_;
    const auto nameFont = platform::Font::systemFont(16);
    nameLabel()->setElements(nameRange ? ZVRichLabelUtils::createHighlightElements(
                                             name, textNameColor(), htNameTextColor(), nameFont, *nameRange)
                                       : ZVRichLabelUtils::createDefaultElements(name, textNameColor(), nameFont));
    // layoutSubviews reads this flag to place the name, and the setNeedsLayout below applies a
    // change when the row is reused.
    needShowNumber_ = showNumber;
    numberLabel()->setHidden(!showNumber);
    if (showNumber) {
        const auto numberFont = platform::Font::systemFont(13);
        numberLabel()->setElements(
            numberRange.length == 0 ? ZVRichLabelUtils::createDefaultElements(attrName_, textNumberColor(), numberFont)
                                    : ZVRichLabelUtils::createNumberHighlightElements(
                                          attrName_, textNumberColor(), htNumberColor(), numberFont, numberRange));
    }
    faceSticker()->headImageView()->setImage(face);
    faceSticker()->typeLabel()->setText("");
    faceSticker()->setCurrentNumber(mainNumber_);
    faceSticker()->setPersonID(personID_);
    setNeedsLayout();
}

void SelectCellView::setCheckImage() {
    // Turned over before the model is built, so the report carries the new state: a row at false
    // sends true.
    isChecked_ = !isChecked_;
    const SelectModel model(personID_, isChecked_, mainNumber_);
    // The delegate may reload its table during the call, as SelectView::selectItem does, so the
    // row holds itself until the call is over.
    auto keep = std::static_pointer_cast<SelectCellView>(shared_from_this());
    if (!isSingleCheckMode_) {
        colourMark();
        if (auto d = delegate_.lock()) d->selectItem(model);
    } else if (auto d = delegate_.lock()) {
        d->selectItemWithObject(model, *this);
    }
}

void SelectCellView::hideBottomLine() { line_->setHidden(true); }
void SelectCellView::showBottomLine() { line_->setHidden(false); }

void SelectCellView::layoutSubviews() {
    BaseContactCell::layoutSubviews();
    // A multi-select row gives up 50 points of text width on the mark's side: the name is 210 wide
    // and ends at 265, against 260 and 315 in single-check mode.
    const double C = isSingleCheckMode_ ? 0 : 50;
    const bool modern = systemMajorVersion() > 7;
    if (needShowNumber_)
        nameLabel()->setFrame({55, modern ? 12.0 : 9.0, 260 - C, 25});
    else
        nameLabel()->setFrame({55, modern ? 21.0 : 17.0, 260 - C, 30});
    faceSticker()->setFrame({5, 8, 40, 40});
    numberLabel()->setFrame({55, 32.5, 260 - C, 20});
}
