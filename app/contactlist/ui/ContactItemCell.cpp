/*
 * Turns a cached contact into a list row and passes taps on to a delegate. The factory fixes two
 * alternative name frames, one for a single line and one for two, and filling the row picks
 * between them by display type. Filling then settles the face, name, second line and badge, fits
 * the label widths to the badge, and hands the texts to the base class's refreshCellView. The
 * contact stays in personData_, which the creation-date text and the tap handling read, so the row
 * has to be filled before either has a record to work on.
 */
#include "app/contactlist/ui/ContactItemCell.h"

#include "app/foundation/UserDefaultsCatalogue.h"
#include "platform/ui/Control.h"
#include "platform/ui/Touch.h"

#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/PersonDBA.h"
#include "app/contacts/PhoneDataModel.h"
#include "app/numbers/FormatPhoneNumber.h"
#include "app/numbers/PhoneNumber.h"
#include "app/calllog/ui/FaceSticker.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/controls/ZVRichLabel.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "app/voip/ZuviMembersManager.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Label.h"

using platform::Rect;

std::shared_ptr<ContactItemCell> ContactItemCell::initWithStyle(
    platform::TableViewCellStyle style, const std::optional<std::string>& reuseIdentifier, int32_t personId,
    bool isRequiredCheck, const std::shared_ptr<ContactItemCellProtocol>& delegate, platform::Size size) {
    (void)personId;
    (void)isRequiredCheck;
    auto cell = make<ContactItemCell>(style, reuseIdentifier);
    const double w = size.width;
    const bool before8 = systemMajorVersion() < 8;
    // The name sits 3 points higher on systems before 8, in both layouts. The double frame starts
    // near the top of the row to leave room for the second line.
    cell->frameSingle_ = {62, before8 ? 21.0 : 24.0, w - 64, 24};
    cell->frameDouble_ = {64, before8 ? 9.0 : 12.0, w - 64, 25};
    cell->faceSticker()->setHidden(false);
    const double inset = faceXForScreenHeight(screenHeight());
    // A label half a point high serves as the separator. Its left end follows the face inset for
    // this screen height, and subtracting that inset from the width keeps the right end 24 points
    // before the screen edge, whatever the inset is.
    cell->partBLine_ = std::make_shared<platform::Label>(Rect{inset, 55.5, (screenWidth() - 24) - inset, 0.5});
    cell->partBLine_->setBackgroundColor(
        ZVDialerResourceManager::getColorForStyle("baseContactCell_downSeparateLine_color")
            .value_or(platform::Color::clearColor()));
    cell->addSubview(cell->partBLine_);
    cell->delegate_ = delegate;
    return cell;
}

void ContactItemCell::setMemberCellDataWithCacheItemData(const std::shared_ptr<ContactCacheDataModel>& contact,
                                                         int displayType) {
    // The base class gets the record first, so that it is already in place when the labels are
    // filled.
    setCurrentData(contact);
    setMemberCellData(contact, displayType);
}

// Accepts a null contact: the person id becomes 0, the face is the default one for that id, the
// name is the "(No name)" text, and there is neither a second line nor a badge, except that
// display type 2 still asks timeString, which then returns an empty text.
void ContactItemCell::setMemberCellData(const std::shared_ptr<ContactCacheDataModel>& contact, int displayType) {
    personData_ = contact;
    const int32_t personID = contact ? contact->personID : 0;
    faceSticker()->setPersonID(personID);
    std::string second;
    std::shared_ptr<platform::Image> face = contact ? contact->image() : nullptr;
    if (!face) face = PersonDBA::getDefaultImageByPersonID(personID);
    std::optional<std::string> name = contact ? contact->displayName() : std::nullopt;
    if (!name || name->empty()) name = platform::L("(No name)");
    // A contact known only by its number is listed by that number, grouped as every screen
    // shows numbers.
    if (contact && (!contact->fullName || contact->fullName->empty()))
        if (auto phone = contact->mainPhone(); phone && phone->number() && *phone->number() == *name)
            name = FormatPhoneNumber::formatPhoneNumber(*name);

    // The frame is set again on each fill because a reused row may come from the other layout. The
    // width given here is provisional: the badge step below replaces it and keeps the origin and
    // height.
    const bool twoLines = displayType == 1 || displayType == 2;
    nameLabel()->setFrame(twoLines ? frameDouble_ : frameSingle_);
    numberLabel()->setHidden(!twoLines);
    if (displayType == 1 && contact) second = contact->note().value_or("");
    if (displayType == 2) second = timeString();

    // With free calls switched off no number is looked up. Otherwise each number is brought to its
    // normal form before the membership query, only the answer 1 counts as registered, and the
    // first such number ends the search.
    bool badge = false;
    if (contact && UserDefaultsCatalogue::read(UserDefaultsCatalogue::kIsVoipOn)) {
        for (const auto& phone : contact->phones) {
            if (phone &&
                ZuviMembersManager::isNumberRegistered(PhoneNumber::getCNnormalNumberOf(phone->number())) == 1) {
                badge = true;
                break;
            }
        }
    }
    ifFennickUserView()->setHidden(!badge);
    if (badge) {
        const double W = screenWidth();
        for (const auto& label : {nameLabel(), numberLabel()}) {
            Rect f = label->frame();
            // The width is worked out from the label's own x, so the right edge is the same for
            // both labels. On a 320-point screen a label at x 64 gets 320 - 90 - 64 = 166 points
            // and ends at 230, leaving the last 90 points for the badge.
            f.size.width = W - 90 - f.origin.x;
            label->setFrame(f);
        }
    } else {
        resetFrame();
    }
    // The empty range and the empty list mean that no characters are highlighted; these rows are
    // not search hits.
    refreshCellView(face, second, platform::text::Range{0, 0}, name, {});
}

// Changes only the widths, so it must run after the frames have been chosen. On a 320-point screen
// a label at x 64 becomes 226 points wide and ends at 290.
void ContactItemCell::resetFrame() {
    const double W = screenWidth();
    for (const auto& label : {nameLabel(), numberLabel()}) {
        Rect f = label->frame();
        f.size.width = W - 30 - f.origin.x;
        label->setFrame(f);
    }
}

// Gives an empty text when there is no record, no creation date, or a date that does not parse in
// the expected pattern.
std::string ContactItemCell::timeString() const {
    if (!personData_) return "";
    const auto text = personData_->createDate();
    if (!text) return "";
    const auto created = platform::DateFormatter("yyyy-MM-dd HH:mm:ss").parse(*text);
    if (!created) return "";
    const auto zone = platform::TimeZone::device();
    auto parts = platform::Calendar::components(platform::Clock::now(), zone);
    // The limit is the same calendar date one year back, not a fixed number of days. If today is
    // 2024-05-10, a contact made on 2023-05-09 shows its year, while one made on 2023-12-01 shows
    // only month, day and time.
    parts.year -= 1;
    const double yearAgo = platform::Calendar::dateFromComponents(parts, zone);
    const std::string shown =
        platform::DateFormatter::format(*created, *created < yearAgo ? "yyyy-MM-dd HH:mm" : "MM-dd HH:mm");
    return platform::L("Creation date") + ": " + shown;
}

void ContactItemCell::showPartBLine() { partBLine_->setHidden(false); }
void ContactItemCell::hidePartBLine() { partBLine_->setHidden(true); }

void ContactItemCell::clickCell() {
    // The delegate is held weakly, so a tap after the list has gone does nothing.
    if (auto delegate = delegate_.lock()) delegate->clickCell(*this);
}

// A style without a property dictionary leaves the colours as they are. A key that is absent or
// not a string reaches the colour lookup as an empty optional, and the result is true in both
// cases.
bool ContactItemCell::selfSkinChange(const std::string& style) {
    auto& skin = ZVDialerResourceManager::sharedManager();
    const auto dict = skin.getPropertyDicByStyle(style);
    if (!dict) return true;
    auto text = [&](const char* key) -> std::optional<std::string> {
        auto it = dict->find(key);
        if (it == dict->end() || !it->second.isString()) return std::nullopt;
        return it->second.stringValue();
    };
    nameLabel()->setTextColor(skin.getUIColorFromNumberString(text("titleLabel_textColor")));
    nameLabel()->setBackgroundColor(skin.getUIColorFromNumberString(text("titleLabel_backgroundColor")));
    numberLabel()->setTextColor(skin.getUIColorFromNumberString(text("subtitleLabel_textColor")));
    numberLabel()->setBackgroundColor(skin.getUIColorFromNumberString(text("subtitleLabel_backgroundColor")));
    return true;
}

bool ContactItemCell::keepsTouchFromSelection(const platform::Touch& touch) const {
    auto view = touch.view();
    // The cast yields null for a touch without a view as well as for a view that is not a control;
    // both cases are left to the base row to decide.
    return dynamic_cast<const platform::Control*>(view.get()) || BaseContactCell::keepsTouchFromSelection(touch);
}

void ContactItemCell::touchesBegan(const platform::TouchList& touches, const platform::Event& event) {
    BaseContactCell::touchesBegan(touches, event);
}

void ContactItemCell::touchesEnded(const platform::TouchList& touches, const platform::Event& event) {
    std::shared_ptr<ContactCacheDataModel> cached;
    // The flag is flipped in the object the cache holds now, even if that is no longer the one the
    // row was filled with. The row's own record is the fallback when the cache has no entry for
    // the person.
    if (personData_) cached = ContactCacheDataManager::instance()->contactCacheItem(personData_->personID);
    if (!cached) cached = personData_;
    if (cached) updateCheckStatus(cached->isChecked.flip());
    // The delegate is told after the flip, so it already finds the changed check status on the
    // cell. It is also told when the row has no record.
    clickCell();
    BaseContactCell::touchesEnded(touches, event);
}
