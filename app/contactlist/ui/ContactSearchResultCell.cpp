/*
 * Shows one search hit as a row, choosing among three title layouts by what was matched. The views
 * are created once, and each later hit only refills them: face first, then the badge, whose
 * visibility decides the title widths, then the titles. Name matches are merged into separate runs
 * before colouring, while a number's match is carried over to its displayed form. The filled hit
 * is kept as the row's record for the long-press operations, whose panel lies folded below the row
 * until the animation calls open it.
 */
#include "app/contactlist/ui/ContactSearchResultCell.h"

#include <algorithm>
#include <vector>

#include "app/calllog/ui/BaseContactCell.h"
#include "app/calllog/ui/CallStatusFaceView.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/PersonDBA.h"
#include "app/contacts/PhoneDataModel.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/numbers/PhoneNumber.h"
#include "app/search/SearchItemModel.h"
#include "app/search/ShownNumber.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/controls/ZVRichLabel.h"
#include "app/uikit/controls/ZVRichLabelUtils.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "app/voip/ZuviMembersManager.h"
#include "platform/addressbook/ABPerson.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Control.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Label.h"
#include "platform/ui/Touch.h"

using platform::Color;
using platform::Rect;

namespace {

std::optional<Color> skinColor(const char* name) { return ZVDialerResourceManager::getColorForStyle(name); }

// Looks the person up in the contact cache by id. A person who is not cached counts as having no
// such number, and so does one whose numbers all give an answer other than 1.
bool hasProductUserNumber(int32_t personID) {
    auto contact = ContactCacheDataManager::instance()->contactCacheItem(personID);
    if (!contact) return false;
    for (const auto& phone : contact->phones)
        if (phone && ZuviMembersManager::isNumberRegistered(PhoneNumber::getCNnormalNumberOf(phone->number())) == 1)
            return true;
    return false;
}

// The hit's second text as shown: a phone number in the display grouping with its matched
// digits carried over; another property's text (a mail address, a note) as it is.
ShownNumber shownSecondText(const SearchItemModel& hit) {
    // An attribute id of 0 is treated like a phone number, so such hits are grouped as well.
    if (hit.attributeID != 0 && hit.attributeID != platform::ab::kPersonPhoneProperty)
        return {hit.number, hit.hitNumberInfo};
    return ShownNumber::of(hit.number, hit.hitNumberInfo);
}

// The name's hit list as (start, length) pairs sorted by start, overlapping ranges joined:
// overlapping ranges show as one coloured run, never a character twice.
std::vector<int32_t> joinedNameHits(const std::vector<int32_t>& hits) {
    std::vector<std::pair<int32_t, int32_t>> ranges;  // start, end
    // Reads the list two values at a time. A leftover single value at the end is ignored, and a
    // pair with a negative start or length is dropped.
    for (size_t i = 0; i + 1 < hits.size(); i += 2)
        if (hits[i] >= 0 && hits[i + 1] >= 0) ranges.emplace_back(hits[i], hits[i] + hits[i + 1]);
    std::sort(ranges.begin(), ranges.end());
    std::vector<int32_t> out;
    // An end of -1 means that no run is open yet. For the hits 0,2, 1,3, 4,1 the ranges are 0-2,
    // 1-4 and 4-5: the second starts before 2 and extends the run to 4, the third starts at 4 and
    // opens a new one, giving 0,4, 4,1.
    int32_t start = 0, end = -1;
    for (const auto& [from, to] : ranges) {
        // Ranges that only touch stay separate, because the comparison is strict; they share no
        // character.
        if (end >= 0 && from < end) {
            // The larger end is kept because a range can lie wholly inside the run: 1-2 after 0-5
            // must not shorten it to 2.
            end = std::max(end, to);
            continue;
        }
        if (end >= 0) out.insert(out.end(), {start, end - start});
        start = from;
        end = to;
    }
    // The loop writes a run only when the next one begins, so the last run is written here.
    // Without any valid range the result stays empty.
    if (end >= 0) out.insert(out.end(), {start, end - start});
    return out;
}

}  // namespace

bool ContactSearchResultCell::keepsTouchFromSelection(const platform::Touch& touch) const {
    auto view = touch.view();
    return dynamic_cast<const platform::Control*>(view.get()) || FennickTableViewCell::keepsTouchFromSelection(touch);
}

std::shared_ptr<ContactSearchResultCell> ContactSearchResultCell::initWithStyle(
    platform::TableViewCellStyle style, const std::optional<std::string>& reuseIdentifier,
    const std::shared_ptr<SearchItemModel>& hit) {
    auto cell = make<ContactSearchResultCell>(style, reuseIdentifier);
    // The views must exist before the hit is set, since filling the row uses them without checking
    // for null.
    cell->build();
    cell->setContactData(hit);
    return cell;
}

// Creates everything except the badge, which depends on a setting and is handled at each fill. The
// four title views overlap on purpose: the pair at y 8 and 34 forms the two-line layout, and the
// two at y 25 are alternatives for a single line.
void ContactSearchResultCell::build() {
    const double W = screenWidth();
    setBackgroundColor(Color::clearColor());
    contentView()->setBackgroundColor(Color::clearColor());
    faceView_ = CallStatusFaceView::initWithFrame({12, 6, 43, 43});
    contentView()->addSubview(faceView_);
    auto selected = std::make_shared<platform::View>(frame());
    selected->setBackgroundColor(skinColor("defaultCellSelected_color").value_or(Color::clearColor()));
    setSelectedBackgroundView(selected);

    nameTitle_ = std::make_shared<platform::Label>(Rect{64, 8, W - 68, 18});
    nameTitle_->setFont(platform::Font::systemFont(16));
    nameTitle_->setBackgroundColor(Color::clearColor());
    numberSubtitle_ = std::make_shared<ZVRichLabel>(Rect{64, 34, W - 68, 20});
    numberSubtitle_->setFont(platform::Font::systemFont(13));
    nameSingleTitle_ = std::make_shared<ZVRichLabel>(Rect{64, 25, 252, 24});
    nameSingleTitle_->setFont(platform::Font::systemFont(16));
    numberSingleTitle_ = std::make_shared<ZVRichLabel>(Rect{64, 25, 262, 24});
    numberSingleTitle_->setFont(platform::Font::systemFont(16));
    for (const auto& v : std::initializer_list<std::shared_ptr<platform::View>>{nameTitle_, numberSubtitle_,
                                                                                nameSingleTitle_, numberSingleTitle_})
        contentView()->addSubview(v);

    // The panel is placed directly under the row's normal height and starts hidden and squeezed to
    // a hundredth of its height, which is the folded state the opening animation starts from.
    operViewCon_ =
        std::make_shared<platform::View>(Rect{0, BaseContactCell::kRowHeight, W, BaseContactCell::kOperationHeight});
    operViewCon_->setHidden(true);
    operViewCon_->setTransform(platform::AffineTransform::scale(1, 0.01));
    addSubview(operViewCon_);
}

// Can be called again on the same cell for another hit. A null hit gives person id 0, the default
// face lookup and an empty number line.
void ContactSearchResultCell::setContactData(const std::shared_ptr<SearchItemModel>& hit) {
    const double W = screenWidth();
    const int32_t personID = hit ? hit->personID : 0;
    auto face = PersonDBA::getImageByRecordID(personID);
    if (face)
        faceView_->setFaceImage(face);
    else
        faceView_->setFaceImage(PersonDBA::getDefaultImageByPersonID(personID));

    const Color text = skinColor("highlightLabel_text_color").value_or(Color::blackColor());
    const Color highlight = skinColor("highlightLabel_highlight_color").value_or(Color::redColor());

    // The badge exists only while free calls are on.
    if (UserDefaultsCatalogue::read(UserDefaultsCatalogue::kIsVoipOn)) {
        // The label is made once and kept for later hits; after that only its visibility changes
        // with the person. Turning free calls off removes it at the next fill, and turning them on
        // again makes a new one.
        if (!ifFennickUserView_) {
            const Color badge = skinColor("voip_fennickUser_label_color").value_or(Color::grayColor());
            ifFennickUserView_ = std::make_shared<platform::Label>(Rect{W - 84, 18, 60, 20});
            ifFennickUserView_->setText(platform::L("voip_fennick_user_label"));
            ifFennickUserView_->setTextAlignment(platform::TextAlignment::Center);
            ifFennickUserView_->setFont(platform::Font::systemFont(12));
            ifFennickUserView_->setTextColor(badge);
            ifFennickUserView_->setBorderColor(badge);
            ifFennickUserView_->setBorderWidth(0.5);
            ifFennickUserView_->setCornerRadius(2);
            ifFennickUserView_->setClipsToBounds(true);
            ifFennickUserView_->setBackgroundColor(Color::clearColor());
            addSubview(ifFennickUserView_);
        }
        ifFennickUserView_->setHidden(!hasProductUserNumber(personID));
    } else if (ifFennickUserView_) {
        ifFennickUserView_->removeFromSuperview();
        ifFennickUserView_.reset();
    }
    // Taken after the badge has been updated, because the title widths below depend on it. On a
    // 320-point screen narrow is 174, against 252 for the two-line titles without a badge.
    const bool badge = ifFennickUserView_ && !ifFennickUserView_->isHidden();
    const double narrow = W - 146;

    // All four titles are hidden first and the chosen branch shows its own, so nothing from the
    // previous hit's layout remains on a reused row.
    nameTitle_->setHidden(true);
    numberSubtitle_->setHidden(true);
    nameSingleTitle_->setHidden(true);
    numberSingleTitle_->setHidden(true);
    const std::string name = hit ? hit->name : "";
    const ShownNumber number = hit ? shownSecondText(*hit) : ShownNumber{"", {0, 0}};
    // A matched name is shown alone with its hits coloured. Without a name the number stands
    // alone. A name that was not itself matched goes on top in plain text, with the matched second
    // text below it, so the user sees why the row was found.
    if (hit && !name.empty() && !hit->hitNameInfo.empty()) {
        nameSingleTitle_->setFrame({64, 25, badge ? narrow : 252, 24});
        // The frames are set on each fill, since the same cell may have had a badge for its last
        // hit and have none now.
        nameSingleTitle_->setElements(ZVRichLabelUtils::createHighlightElements(
            name, text, highlight, platform::Font::systemFont(16), joinedNameHits(hit->hitNameInfo)));
        nameSingleTitle_->setHidden(false);
    } else if (name.empty()) {
        numberSingleTitle_->setFrame({64, 25, badge ? narrow : 262, 24});
        numberSingleTitle_->setElements(ZVRichLabelUtils::createNumberHighlightElements(
            number.text, text, highlight, platform::Font::systemFont(16), number.hit));
        numberSingleTitle_->setHidden(false);
    } else {
        nameTitle_->setFrame({64, 8, badge ? narrow : W - 68, 18});
        nameTitle_->setText(name);
        nameTitle_->setTextColor(skinColor("defaultCellMainText_color").value_or(Color::blackColor()));
        nameTitle_->setHidden(false);
        numberSubtitle_->setFrame(badge ? Rect{64, 34, narrow, 26} : Rect{64, 34, W - 68, 20});
        // Only the matched part takes the highlight colour; the rest uses the detail colour, which
        // sets this line apart from the name above.
        numberSubtitle_->setElements(ZVRichLabelUtils::createNumberHighlightElements(
            number.text, skinColor("defaultCellDetailText_color").value_or(Color::grayColor()), highlight,
            platform::Font::systemFont(13), number.hit));
        numberSubtitle_->setHidden(false);
    }
    // The record is stored in a std::any as a shared_ptr to SearchItemModel, so a reader must cast
    // to exactly that type. After a null hit it still holds a value, namely a null pointer.
    currentData_ = hit;
    // Hides a panel that the previous hit may have left open.
    operViewCon_->setHidden(true);
}

// Takes the given rectangle's size as the row's size. The state is saved and restored around the
// fills so that the fill colour does not leak into later drawing.
void ContactSearchResultCell::drawRect(const platform::Rect& rect) {
    auto* ctx = platform::GraphicsContext::current();
    if (!ctx) return;
    ctx->saveGState();
    ctx->setFillColor(Color::clearColor());
    ctx->fillRect(rect);
    // The half of a 1-point line on the bottom edge that falls inside the row.
    ctx->setFillColor(skinColor("baseContactCell_downSeparateLine_color").value_or(Color::clearColor()));
    // For a row 56 points high and 320 wide the line is drawn at y 55.5, from x 12 to 302.
    ctx->fillRect({12, rect.size.height - 0.5, rect.size.width - 30, 0.5});
    ctx->restoreGState();
}

// Opening and closing use the base contact row's shared panel animation, so rows of both kinds
// unfold alike; this cell only supplies its own panel.
void ContactSearchResultCell::showAnimation() { BaseContactCell::unfoldOperationPanel(operViewCon_); }

void ContactSearchResultCell::exitAnimation() { BaseContactCell::foldOperationPanel(operViewCon_); }
