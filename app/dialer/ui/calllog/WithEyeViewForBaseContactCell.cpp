/*
 * Fills and lays out a contact-like row: a name line, a number line and a caller-type sticker, all
 * read from one flattened record. The name has to be drawn before the number, because it decides
 * which of the two lines shows the matched digits. The mark comes last and measures the number
 * line to find the sticker's place. Layout then moves the same views, using that stored position
 * and the editing state.
 */
#include "app/dialer/ui/calllog/WithEyeViewForBaseContactCell.h"

#include <vector>

#include "app/callerid/CallerIDInfoModel.h"
#include "app/callerid/ui/CallerTypeSticker.h"
#include "app/calllog/CallLogDataModel.h"
#include "app/dialer/ui/calllog/ContactsRowData.h"
#include "app/dialer/ui/calllog/PanContactsCellStrategy.h"
#include "app/foundation/settings/AppSettingsModel.h"
#include "app/numbers/PhoneNumber.h"
#include "app/numbers/SmartDailerSettingModel.h"
#include "app/search/SearchItemModel.h"
#include "app/search/ShownNumber.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "app/uikit/controls/ZVDrawRichText.h"
#include "app/uikit/controls/ZVRichLabel.h"
#include "app/uikit/controls/ZVRichLabelUtils.h"
#include "app/calllog/ui/FaceSticker.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {

// Falls back to the system font of the same size when the named font cannot be had.
platform::Font helveticaLight(double size) {
    return platform::Font::fontWithName("Helvetica-Light", size).value_or(platform::Font::systemFont(size));
}

void setEyeViewX(platform::View& view, double x) {
    auto frame = view.frame();
    frame.origin.x = x;
    view.setFrame(frame);
}

}  // namespace

void WithEyeViewForBaseContactCell::setUp(bool useDefaultSelectedBackgroundColor) {
    BaseContactCell::setUp(useDefaultSelectedBackgroundColor);
    // Each row needs a strategy of its own, since a strategy remembers the record its open sheet
    // belongs to.
    setActionStrategy(std::make_shared<PanContactsCellStrategy>());
    auto settings = AppSettingsModel::appSettings();
    if (settings && settings->slide_confirm())
        openSlideItem();
    else
        closeSlideItem();
}

void WithEyeViewForBaseContactCell::setEditing(bool editing) {
    BaseContactCell::setEditing(editing);
    // Kept for layoutSubviews, which chooses the row's offsets by it.
    editing_ = editing;
}

// ---- caller identity

std::string WithEyeViewForBaseContactCell::callerIDName(const ContactsRowData& data) {
    // An empty result means "no identity to show", and it also covers a caller ID that is not
    // useful or a failed SIM check. Callers test for empty and need not repeat these conditions.
    if (!data.callerID || !data.callerID->isCallerIdUseful() || !SmartDailerSettingModel::isChinaSim()) return "";
    return data.callerID->name;
}

std::string WithEyeViewForBaseContactCell::callerIDType(const ContactsRowData& data) {
    if (!data.callerID || !data.callerID->isCallerIdUseful() || !SmartDailerSettingModel::isChinaSim()) return "";
    // The localised caller type, shown beside a name too.
    const std::string type = CallerIDInfoModel::knownCallerTypeOrEmpty(data.callerID->callerType);
    return type.empty() ? "" : platform::L(type);
}

// ---- filling

void WithEyeViewForBaseContactCell::setDataToCell() {
    const auto data = ContactsRowData::from(currentData());
    drawName(data);
    drawNumber(data);
    drawMark(data);
}

void WithEyeViewForBaseContactCell::drawName(const ContactsRowData& data) {
    std::string name = data.name;
    // A contact's saved name wins over the caller identity; the identity's name is used just for
    // rows without a contact.
    if (data.personID <= 0) {
        const std::string callerName = callerIDName(data);
        if (!callerName.empty()) name = callerName;
    }
    std::vector<int32_t> nameHits = data.hit ? data.hit->hitNameInfo : std::vector<int32_t>{};
    if (!name.empty()) {
        // The number keeps its own line here, so matched digits may be highlighted there. The flag
        // is set explicitly because a reused cell may still carry false from the branch below.
        setIsHighlightedNumber(true);
    } else {
        // The number becomes the name line, grouped, with the matched digits highlighted there.
        const auto shown = shownNumber(data);
        name = shown.text;
        if (data.hit) {
            // The digit match replaces the name match as a location and length pair: a match of
            // three digits starting at index 4 gives {4, 3}. The flag below then stops the number
            // line from highlighting it as well.
            nameHits = {static_cast<int32_t>(shown.hit.location), static_cast<int32_t>(shown.hit.length)};
            setIsHighlightedNumber(false);
        }
    }

    const platform::Font nameFont = helveticaLight(16);
    ZVRichElements elements;
    if (isHighlightedName() && data.hit) {
        elements =
            ZVRichLabelUtils::createHighlightElements(name, textNameColor(), htNameTextColor(), nameFont, nameHits);
    } else {
        // A record is a call or a search hit, not both, so call rows always come through this
        // branch and can turn red when missed.
        auto color = textNameColor();
        if (data.call && data.call->callType == CallLogDataModel::kMissed) color = platform::Color::redColor();
        elements = ZVRichLabelUtils::createDefaultElements(name, color, nameFont);
    }
    // A single missed call shows no count; a missedCount of 3 appends " (3)".
    if (data.call && data.call->missedCount >= 2) {
        auto count = ZVDrawRichText::initWithText(" (" + std::to_string(data.call->missedCount) + ")",
                                                  helveticaLight(13), textNumberColor());
        count->setIsAlwaysShow(true);
        elements.push_back(count);
    }
    nameLabel()->setElements(std::move(elements));
    // A first position only: layoutSubviews moves the label to 15 or 22, unless ifCalllogCell_ is
    // set.
    setEyeViewX(*nameLabel(), 12);
}

ShownNumber WithEyeViewForBaseContactCell::shownNumber(const ContactsRowData& data) {
    // A row without a search hit passes the empty range {0, 0}, which numberElements takes as
    // nothing to highlight.
    return ShownNumber::of(data.number, data.hit ? data.hit->hitNumberInfo : platform::text::Range{0, 0});
}

std::string WithEyeViewForBaseContactCell::numberStringNumberCallerNameCallerType(int32_t personID,
                                                                                  const std::string& number,
                                                                                  const std::string& callerName,
                                                                                  const std::string&) {
    // The line has three forms. With the location setting off or no attribution found it is the
    // number alone. With attribution "Beijing", a contact or a named caller gets the number
    // followed by " · Beijing", and a row with neither gets "Beijing" alone.
    const std::string shown = ShownNumber::of(number, {0, 0}).text;
    auto settings = AppSettingsModel::appSettings();
    if (!settings || !settings->display_location()) return shown;
    const std::string attr = PhoneNumber::sharedInstance()->getNumberAttributionWithType(number, 3).value_or("");
    if (attr.empty()) return shown;
    // Without a name line of its own the number already stands on the name line.
    if (personID > 0 || !callerName.empty()) return shown + " · " + attr;
    return attr;
}

ZVRichElements WithEyeViewForBaseContactCell::numberElements(const ContactsRowData& data) const {
    // The line starts with the grouped number, so the hit carried onto it applies as it is.
    const std::string text =
        numberStringNumberCallerNameCallerType(data.personID, data.number, callerIDName(data), callerIDType(data));
    const platform::Font numberFont = helveticaLight(13);
    const platform::text::Range hit = shownNumber(data).hit;
    // Both parts must be 0 to mean no match: a match of three digits at the very start, {0, 3}, is
    // still highlighted.
    if (isHighlightedNumber() && data.hit && !(hit.location == 0 && hit.length == 0))
        return ZVRichLabelUtils::createNumberHighlightElements(text, textNumberColor(), htNumberColor(), numberFont,
                                                               hit);
    return ZVRichLabelUtils::createDefaultElements(text, textNumberColor(), numberFont);
}

void WithEyeViewForBaseContactCell::drawNumber(const ContactsRowData& data) {
    numberLabel()->setElements(numberElements(data));
    setEyeViewX(*numberLabel(), 12);
}

// Adds up the element widths to find where the text ends. The sum is cut to a whole number after
// each element, so widths of 40.6 and 20.7 give 40 and then 60, not 61.
int32_t WithEyeViewForBaseContactCell::markStickerXOf(const ZVRichElements& elements) {
    int32_t x = 0;
    for (const auto& element : elements)
        if (element) x = static_cast<int32_t>(x + element->minWidthOfContent());
    return x;
}

platform::Color WithEyeViewForBaseContactCell::colorOfCallerType(const std::string& type) {
    static const std::pair<const char*, const char*> kColors[] = {
        {"promote sales", "facesSticker_type1_color"}, {"crank", "facesSticker_type2_color"},
        {"house agent", "facesSticker_type3_color"},   {"express", "facesSticker_type4_color"},
        {"fraud", "facesSticker_type5_color"},
    };
    // `type` arrives already localised from callerIDType, so each key is localised too before
    // comparing. A type outside the table, or a style without a colour, ends up black.
    for (const auto& [key, style] : kColors)
        if (type == platform::L(key))
            return ZVDialerResourceManager::getColorForStyle(style).value_or(platform::Color::blackColor());
    return platform::Color::blackColor();
}

void WithEyeViewForBaseContactCell::drawMark(const ContactsRowData& data) {
    const std::string type = callerIDType(data);
    numberLabel()->setElements(numberElements(data));
    markStickerX_ = markStickerXOf(numberLabel()->elements());

    auto sticker = markSticker();
    // Everything is cleared before the early return below, so a reused cell cannot show the
    // sticker of the row it held before.
    faceSticker()->setHidden(true);
    sticker->setHidden(true);
    setEyeViewX(*sticker, markStickerX_ + 21);
    if (sticker->typeImageView()) sticker->typeImageView()->setImage(nullptr);
    sticker->typeLabel()->setBackgroundColor(platform::Color::clearColor());
    sticker->typeLabel()->setText("");
    if (data.personID > 0 || type.empty()) return;

    sticker->setHidden(false);
    if (sticker->dotLabel()) sticker->dotLabel()->setHidden(false);
    sticker->typeLabel()->setText(type);
    sticker->typeLabel()->setTextColor(colorOfCallerType(type));
}

// ---- layout and skin

void WithEyeViewForBaseContactCell::layoutSubviews() {
    BaseContactCell::layoutSubviews();
    // With this flag set the row keeps the base layout, and none of the offsets below apply.
    if (ifCalllogCell_) return;
    // Editing moves the content view in by 11 points and the labels and sticker by 7 more (15 to
    // 22, 21 to 28). As both shift equally, the sticker keeps its distance from the number. Change
    // these pairs together.
    if (editing_) {
        contentView()->setFrame({11, 0, 260, kRowHeight});
        setEyeViewX(*nameLabel(), 22);
        setEyeViewX(*numberLabel(), 22);
        setEyeViewX(*markSticker(), markStickerX_ + 28);
    } else {
        contentView()->setFrame({0, 0, screenWidth(), kRowHeight});
        setEyeViewX(*nameLabel(), 15);
        setEyeViewX(*numberLabel(), 15);
        setEyeViewX(*markSticker(), markStickerX_ + 21);
    }
}

bool WithEyeViewForBaseContactCell::selfSkinChange(const std::string& style) {
    // The base row's answer is dropped; the caller gets true either way.
    BaseContactCell::selfSkinChange(style);
    return true;
}
