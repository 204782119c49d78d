/*
 * Adds the time, the day and a call-kind mark to the contact row, and adapts the row to edit mode.
 * setUp creates the labels and subscribes to the notifications, setDataToCell fills them from the
 * row's call, and layoutSubviews gives the parts their final places after the base has laid out
 * its own. The detail button's visibility is driven separately, by the edit, done and will-appear
 * notifications and by refreshWithEditingState. Sizes come from the screen's width, not from the
 * cell's bounds.
 */
#include "app/dialer/ui/calllog/CallLogCell.h"

#include "app/callerid/ui/CallerTypeSticker.h"
#include "app/calllog/CallLogDataModel.h"
#include "app/dialer/ui/calllog/ContactsRowData.h"
#include "app/uikit/FunctionUtility.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/rows/ZVCreateCell.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/ui/ReviewExemptions.h"
#include "app/uikit/controls/ZVRichLabel.h"
#include "app/uikit/controls/ZVUIButton.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Label.h"

namespace {

// Falls back to the system font of the same size when the named font is not available.
platform::Font font(const char* name, double size) {
    return platform::Font::fontWithName(name, size).value_or(platform::Font::systemFont(size));
}

std::shared_ptr<platform::Label> makeLabel(const platform::Rect& frame, const platform::Font& f,
                                           platform::TextAlignment alignment) {
    auto label = std::make_shared<platform::Label>(frame);
    label->setBackgroundColor(platform::Color::clearColor());
    label->setFont(f);
    label->setTextAlignment(alignment);
    return label;
}

// Moves a view sideways and leaves its top and size as they were set elsewhere.
void setX(platform::View& view, double x) {
    auto frame = view.frame();
    frame.origin.x = x;
    view.setFrame(frame);
}

}  // namespace

void CallLogCell::registerCellClass() { ZVCreateCell::registerCellClass<CallLogCell>("CallLogCell"); }

void CallLogCell::setUp(bool useDefaultSelectedBackgroundColor) {
    DetailButtonContactCell::setUp(useDefaultSelectedBackgroundColor);
    setIfCalllogCell(true);
    const double W = screenWidth();

    addDetailButton(*contentView());

    // Each of the two lines as tall as the font's line height, so descenders are not cut.
    const platform::Font light12 = font("Helvetica-Light", 12);
    const double lineHeight = light12.lineHeight();
    // On a screen 320 points wide the label runs from 227 to 267. Being right-aligned, times of
    // different lengths end at the same edge, 53 points from the screen's side.
    timeLabel_ = makeLabel({W - 93, 16, 40, lineHeight}, light12, platform::TextAlignment::Right);
    contentView()->addSubview(timeLabel_);
    dateLabel_ = makeLabel({W - 93, 29, 40, lineHeight}, light12, platform::TextAlignment::Right);
    contentView()->addSubview(dateLabel_);
    // In edit mode the content narrows by 60 points while these keep their place near the
    // row's right edge: they stand out of the (unclipped) content, still inside the row.
    for (const auto& label : {timeLabel_, dateLabel_})
        platform::ReviewExemptions::exempt(
            label, platform::kReviewBounds,
            "the design keeps the time and day at W - 93 while edit mode narrows the (unclipped) content by 60 points");
    // The x of 0 is provisional; layoutSubviews moves the mark to 10.
    voipLabel_ = makeLabel({0, 20, 16, 16}, font("iPhoneIcon3", 16), platform::TextAlignment::Left);
    contentView()->addSubview(voipLabel_);

    // Needs the cell to be owned by a shared_ptr already, so setUp cannot run from a constructor.
    // The handlers receive the cell as an argument and capture nothing, so they do not themselves
    // keep it alive.
    auto self = std::static_pointer_cast<CallLogCell>(shared_from_this());
    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserver<CallLogCell>(self, N_EDIT_NOTIFICATION, nullptr,
                                    [](CallLogCell& cell, const platform::Notification&) { cell.doWhenEditing(); });
    center.addObserver<CallLogCell>(self, N_DONE_NOTIFICATION, nullptr,
                                    [](CallLogCell& cell, const platform::Notification&) { cell.doWhenDoneEditing(); });
    center.addObserver<CallLogCell>(self, N_DAILER_WILL_APPEAR, nullptr,
                                    [](CallLogCell& cell, const platform::Notification&) { cell.dailerApper(); });
}

void CallLogCell::setDataToCell() {
    // Tested before the base is called, so a row without data is left untouched.
    if (!currentData().has_value()) return;
    DetailButtonContactCell::setDataToCell();
    const auto data = ContactsRowData::from(currentData());
    // Data that carries no call gets the base's part only; the time, day and mark are not written.
    if (!data.call) return;
    timeLabel_->setText(FunctionUtility::getLocalShortTimeString(data.call->callTime));
    dateLabel_->setText(FunctionUtility::dateString(data.call->callTime));
    setVoipLabel(data.call->ifVoip);
}

void CallLogCell::setVoipLabel(bool ifVoip) {
    // The two characters pick signs in the label's icon font, "o" for a free call and "0" for a
    // normal one, so they must not be translated or swapped for ordinary text.
    voipLabel_->setText(ifVoip ? "o" : "0");
    voipLabel_->setTextColor(
        ZVDialerResourceManager::getColorForStyle(ifVoip ? "zv_color_green_500" : "zv_color_grey_300")
            .value_or(platform::Color::blackColor()));
    // The normal-call mark is meant to be faint, in the lightest grey, so that the free-call
    // mark stands out; the row's name and number say what the call was.
    platform::ReviewExemptions::exempt(
        voipLabel_, ifVoip ? 0u : unsigned{platform::kReviewContrast},
        "the design draws a normal call's mark in zv_color_grey_300 (a free call's in zv_color_green_500)");
}

// Sets the end state at once, without a fade, unlike the two notification handlers below.
void CallLogCell::refreshWithEditingState(bool editing) { detailButton()->setAlpha(editing ? 0 : 1); }

void CallLogCell::doWhenEditing() {
    // Starting from full visibility makes the fade run its whole way, whatever alpha the button
    // had before.
    detailButton()->setAlpha(1);
    // The animation captures the button rather than the cell, so the button stays alive until the
    // block is released even if the row goes away.
    auto button = detailButton();
    platform::View::animateWithDuration(kFadeDuration, 0, platform::AnimationOption::CurveEaseIn,
                                        [button] { button->setAlpha(0); });
}

void CallLogCell::doWhenDoneEditing() {
    // The reverse of doWhenEditing: from invisible to visible, with a linear curve.
    detailButton()->setAlpha(0);
    auto button = detailButton();
    platform::View::animateWithDuration(kFadeDuration, 0, platform::AnimationOption::CurveLinear,
                                        [button] { button->setAlpha(1); });
}

// Brings back what edit mode or a delete confirmation may have hidden, without waiting for a
// layout pass.
void CallLogCell::dailerApper() {
    dateLabel_->setHidden(false);
    timeLabel_->setHidden(false);
    detailButton()->setAlpha(1);
}

bool CallLogCell::selfSkinChange(const std::string& style) {
    DetailButtonContactCell::selfSkinChange(style);
    auto& resources = ZVDialerResourceManager::sharedManager();
    // A colour the style does not name keeps its earlier value.
    if (auto dict = resources.getPropertyDicByStyle(style)) {
        auto text = [&](const char* key) -> std::optional<std::string> {
            return ZVDialerResourceManager::styleString(*dict, key);
        };
        if (auto color = text("timeLabel_textColor"))
            timeLabel_->setTextColor(resources.getUIColorFromNumberString(color));
        if (auto color = text("dateLabel_textColor"))
            dateLabel_->setTextColor(resources.getUIColorFromNumberString(color));
    }
    // An empty clear view as the background lets whatever lies behind the row show through.
    auto background = std::make_shared<platform::View>(frame());
    background->setBackgroundColor(platform::Color::clearColor());
    setBackgroundView(background);
    return true;
}

void CallLogCell::layoutSubviews() {
    // Runs first, because the positions set below replace those the base may have given the same
    // views.
    DetailButtonContactCell::layoutSubviews();
    const double W = screenWidth();
    // The number's width is the sum of its elements' minimum widths, with null elements skipped.
    // It starts at 35 and the sticker at width + 41, which leaves a gap of 6: a 90-point number
    // ends at 125 and the sticker starts at 131.
    double numberWidth = 0;
    for (const auto& element : numberLabel()->elements())
        if (element) numberWidth += element->minWidthOfContent();
    // The table's delete control in edit mode keeps its room on the left (editIndent).
    const double indent = editIndent();
    // Outside edit mode the content spans from the indent to the screen's edge; the editing branch
    // below replaces this frame.
    contentView()->setFrame({indent, 0, W - indent, kRowHeight});
    setX(*numberLabel(), 35);
    setX(*nameLabel(), 35);
    setX(*markSticker(), numberWidth + 41);
    setX(*voipLabel_, 10);
    // A row's delete button takes the place of its time and day.
    timeLabel_->setHidden(showsDeleteConfirmation());
    dateLabel_->setHidden(showsDeleteConfirmation());
    auto line = bottomLine();
    auto frame = line->frame();
    if (isEditing()) {
        // In edit mode the width is W - 60 whatever the indent is, so a 320-point screen gives 260
        // points of content. The separator's start moves from 35 to 74 along with it.
        contentView()->setFrame({indent, 0, W - 60, kRowHeight});
        frame.origin.x = 74;
    } else {
        frame.origin.x = 35;
    }
    // Twice the screen's width, so the line reaches past the right edge from either start: from 74
    // on a 320-point screen it runs to 714.
    frame.size.width = 2 * W;
    line->setFrame(frame);
    // Looked up again at each layout, so the line takes a new skin's colour on the next pass.
    line->setBackgroundColor(ZVDialerResourceManager::sharedManager().getUIColorFromNumberString(
        std::string("baseContactCell_downSeparateLine_color")));
}
