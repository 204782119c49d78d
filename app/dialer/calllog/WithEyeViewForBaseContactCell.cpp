/*
 * Fills and lays out a list row made of a name line, a number line and a caller-type mark that
 * sits right after the number text. setDataToCell converts the current item once and hands it to
 * the three draw steps, where the name step runs first because it decides whether the number line
 * may highlight its digits. The mark step measures the number line and stores the width in
 * markStickerX_, from which layoutSubviews later places the mark again. Caller identity counts
 * only with a Chinese SIM, and its name and mark only for rows without a contact.
 */
#include "app/dialer/calllog/WithEyeViewForBaseContactCell.h"

#include "app/callerid/CallerIDInfoModel.h"
#include "app/callerid/CallerTypeSticker.h"
#include "app/calllog/CallLogDataModel.h"
#include "app/dialer/calllog/ContactsRowData.h"
#include "app/dialer/calllog/PanContactsCellStrategy.h"
#include "app/foundation/settings/AppSettingsModel.h"
#include "app/numbers/PhoneNumber.h"
#include "app/numbers/SmartDailerSettingModel.h"
#include "app/search/SearchItemModel.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "app/uikit/controls/ZVDrawRichText.h"
#include "app/uikit/controls/ZVRichLabel.h"
#include "app/uikit/controls/ZVRichLabelUtils.h"
#include "app/calllog/contactcell/FaceSticker.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {

// Falls back to the system font of the same size when the named font can't be had, so callers need
// no check of their own.
platform::Font helveticaLight(double size) {
    return platform::Font::fontWithName("Helvetica-Light", size).value_or(platform::Font::systemFont(size));
}

// frame() is changed as a copy and set back, so y, width and height stay as they were.
void setEyeViewX(platform::View& view, double x) {
    auto frame = view.frame();
    frame.origin.x = x;
    view.setFrame(frame);
}

}  // namespace

void WithEyeViewForBaseContactCell::setUp(bool useDefaultSelectedBackgroundColor) {
    BaseContactCell::setUp(useDefaultSelectedBackgroundColor);
    setActionStrategy(std::make_shared<PanContactsCellStrategy>());
    auto settings = AppSettingsModel::appSettings();
    // The setting is read once per setUp, and missing settings count as switched off.
    if (settings && settings->slide_confirm())
        openSlideItem();
    else
        closeSlideItem();
}

void WithEyeViewForBaseContactCell::setEditing(bool editing) {
    BaseContactCell::setEditing(editing);
    // Kept for layoutSubviews, which chooses between its two sets of offsets by it.
    editing_ = editing;
}

// ---- caller identity

std::string WithEyeViewForBaseContactCell::callerIDName(const ContactsRowData& data) {
    // An empty result means that no caller name is to be shown; drawName and the number line both
    // test for it.
    if (!data.callerID || !data.callerID->isCallerIdUseful() || !SmartDailerSettingModel::isChinaSim()) return "";
    return data.callerID->name;
}

std::string WithEyeViewForBaseContactCell::callerIDType(const ContactsRowData& data) {
    if (!data.callerID || !data.callerID->isCallerIdUseful() || !SmartDailerSettingModel::isChinaSim()) return "";
    // The localised caller type, shown beside a name too.
    const std::string type = CallerIDInfoModel::knownCallerTypeOrEmpty(data.callerID->callerType);
    // The result is translated text and no longer the key, which is why colorOfCallerType compares
    // translated texts. An empty type is not sent through the translation.
    return type.empty() ? "" : platform::L(type);
}

// ---- filling

void WithEyeViewForBaseContactCell::setDataToCell() {
    const auto data = ContactsRowData::from(currentData());
    // The name goes first: it sets the highlighted-number flag and may rewrite the hit's name
    // range, and both later steps read the flag through numberElements.
    drawName(data);
    drawNumber(data);
    drawMark(data);
}

void WithEyeViewForBaseContactCell::drawName(const ContactsRowData& data) {
    std::string name = data.name;
    // For a row without a contact the caller ID's name replaces even a name the row already has; a
    // contact's own name is left alone.
    if (data.personID <= 0) {
        const std::string callerName = callerIDName(data);
        if (!callerName.empty()) name = callerName;
    }
    if (!name.empty()) {
        setIsHighlightedNumber(true);
    } else {
        // The number becomes the name line, with the matched digits highlighted there.
        name = data.number;
        // The range found in the number is moved over to the name, since the number is now the
        // name line's text: a hit at 3 with length 4 becomes the name range {3, 4}. Without a hit
        // the flag keeps its former value, but numberElements tests the hit too.
        if (data.hit) {
            data.hit->hitNameInfo = {static_cast<int32_t>(data.hit->hitNumberInfo.location),
                                     static_cast<int32_t>(data.hit->hitNumberInfo.length)};
            setIsHighlightedNumber(false);
        }
    }

    const platform::Font nameFont = helveticaLight(16);
    ZVRichElements elements;
    // A highlighted name keeps the normal colours; the red of a missed call applies only when
    // there is nothing to highlight.
    if (isHighlightedName() && data.hit) {
        elements = ZVRichLabelUtils::createHighlightElements(name, textNameColor(), htNameTextColor(), nameFont,
                                                             data.hit->hitNameInfo);
    } else {
        auto color = textNameColor();
        if (data.call && data.call->callType == CallLogDataModel::kMissed) color = platform::Color::redColor();
        elements = ZVRichLabelUtils::createDefaultElements(name, color, nameFont);
    }
    // A count shows from two missed calls on: 3 gives " (3)", 1 gives nothing. Being an element of
    // its own, it doesn't shift the highlight range within the name.
    if (data.call && data.call->missedCount >= 2) {
        auto count = ZVDrawRichText::initWithText(" (" + std::to_string(data.call->missedCount) + ")",
                                                  helveticaLight(13), textNumberColor());
        count->setIsAlwaysShow(true);
        elements.push_back(count);
    }
    nameLabel()->setElements(std::move(elements));
    setEyeViewX(*nameLabel(), 12);
}

// Composes the number line. With location display on and a place found, a row with a contact or
// caller name reads "5550100 · Place", and one with neither reads just "Place". If the setting is
// off or no place is found, the number stands alone.
std::string WithEyeViewForBaseContactCell::numberStringNumberCallerNameCallerType(int32_t personID,
                                                                                  const std::string& number,
                                                                                  const std::string& callerName,
                                                                                  const std::string&) {
    auto settings = AppSettingsModel::appSettings();
    if (!settings || !settings->display_location()) return number;
    const std::string attr = PhoneNumber::sharedInstance()->getNumberAttributionWithType(number, 3).value_or("");
    if (attr.empty()) return number;
    // Without a name line of its own the number already stands on the name line.
    if (personID > 0 || !callerName.empty()) return number + " · " + attr;
    return attr;
}

ZVRichElements WithEyeViewForBaseContactCell::numberElements(const ContactsRowData& data) const {
    const std::string text =
        numberStringNumberCallerNameCallerType(data.personID, data.number, callerIDName(data), callerIDType(data));
    const platform::Font numberFont = helveticaLight(13);
    // A range of location 0 and length 0 stands for no hit, while {0, 3} still highlights the
    // first three digits. The range also fits the text with a place added, because the number
    // comes first there.
    if (isHighlightedNumber() && data.hit &&
        !(data.hit->hitNumberInfo.location == 0 && data.hit->hitNumberInfo.length == 0))
        return ZVRichLabelUtils::createNumberHighlightElements(text, textNumberColor(), htNumberColor(), numberFont,
                                                               data.hit->hitNumberInfo);
    return ZVRichLabelUtils::createDefaultElements(text, textNumberColor(), numberFont);
}

void WithEyeViewForBaseContactCell::drawNumber(const ContactsRowData& data) {
    numberLabel()->setElements(numberElements(data));
    setEyeViewX(*numberLabel(), 12);
}

int32_t WithEyeViewForBaseContactCell::markStickerXOf(const ZVRichElements& elements) {
    int32_t x = 0;
    // The sum is cut to a whole number after each element, so widths 10.6 and 5.6 give 10, then
    // 15, and not 16. Null elements add nothing.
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
    // Black is the answer both for a type outside the table and for a style the current skin has
    // no colour for.
    for (const auto& [key, style] : kColors)
        if (type == platform::L(key))
            return ZVDialerResourceManager::getColorForStyle(style).value_or(platform::Color::blackColor());
    return platform::Color::blackColor();
}

void WithEyeViewForBaseContactCell::drawMark(const ContactsRowData& data) {
    const std::string type = callerIDType(data);
    // The elements are set again before measuring, so the stored width belongs to this row's text
    // whatever the label held before.
    numberLabel()->setElements(numberElements(data));
    markStickerX_ = markStickerXOf(numberLabel()->elements());

    auto sticker = markSticker();
    // Everything is hidden and emptied before the early return below, so a row without a mark
    // doesn't keep the one of the row shown here earlier.
    faceSticker()->setHidden(true);
    sticker->setHidden(true);
    setEyeViewX(*sticker, markStickerX_ + 21);
    if (sticker->typeImageView()) sticker->typeImageView()->setImage(nullptr);
    sticker->typeLabel()->setBackgroundColor(platform::Color::clearColor());
    sticker->typeLabel()->setText("");
    // Contacts get no mark, even when their number has a known caller type.
    if (data.personID > 0 || type.empty()) return;

    sticker->setHidden(false);
    if (sticker->dotLabel()) sticker->dotLabel()->setHidden(false);
    sticker->typeLabel()->setText(type);
    sticker->typeLabel()->setTextColor(colorOfCallerType(type));
}

// ---- layout and skin

void WithEyeViewForBaseContactCell::layoutSubviews() {
    BaseContactCell::layoutSubviews();
    // Such rows keep the positions the draw steps gave them: 12 for both labels and markStickerX_
    // + 21 for the mark.
    if (ifCalllogCell_) return;
    if (editing_) {
        // While editing, both labels and the mark move 7 to the right (15 to 22, 21 to 28), so the
        // mark keeps its distance from the number text. The same 7 has to be used for all three.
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
    BaseContactCell::selfSkinChange(style);
    // The base class's answer is dropped: this cell reports true for whatever style it is given.
    return true;
}
