/*
 * Builds a table row for one call from labels at fixed positions and fills it from the call's
 * data. The factory creates the subviews once, and later refreshes change just their texts and
 * colours, so a reused cell must be refreshed with its new call. The subviews have to exist before
 * the row is filled or laid out, which is why cells are made through the factory. Layout sets the
 * frames again, since the table can enter or leave editing at any time.
 */
#include "app/contactpage/ui/ContactHistoryCell.h"

#include "app/calllog/CallLogDataModel.h"
#include "app/contactpage/ContactInfoUtil.h"
#include "app/numbers/FormatPhoneNumber.h"
#include "app/uikit/FunctionUtility.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/ui/Label.h"
#include "platform/ui/ReviewExemptions.h"
#include "platform/ui/TableView.h"

namespace {

// A style the current skin does not define gives black, so a label stays readable.
platform::Color historyColour(const char* style) {
    return ZVDialerResourceManager::getColorForStyle(style).value_or(platform::Color::blackColor());
}

// If the named font cannot be loaded, the system font of the same size is used and the layout
// still fits.
std::shared_ptr<platform::Label> historyLabel(const platform::Rect& frame, const char* font, double size,
                                              const char* colour) {
    auto label = std::make_shared<platform::Label>(frame);
    label->setBackgroundColor(platform::Color::clearColor());
    label->setFont(platform::Font::fontWithName(font, size).value_or(platform::Font::systemFont(size)));
    label->setTextColor(historyColour(colour));
    return label;
}

}  // namespace

std::shared_ptr<ContactHistoryCell> ContactHistoryCell::initWithStyleReuseIdentifierCallLogModel(
    platform::TableViewCellStyle style, const std::string& reuseIdentifier,
    const std::shared_ptr<CallLogDataModel>& call) {
    auto cell = std::make_shared<ContactHistoryCell>(style, reuseIdentifier);
    cell->build();
    // Runs after build because it writes to the labels. With a null call the row is still built,
    // but its texts stay empty.
    cell->refreshView(call);
    return cell;
}

void ContactHistoryCell::build() {
    const double W = screenWidth();
    contentView()->setBackgroundColor(platform::Color::whiteColor());
    auto selected = std::make_shared<platform::View>(frame());
    selected->setBackgroundColor(historyColour("zv_color_black_transparency_100"));
    setSelectedBackgroundView(selected);

    // The mark is a character drawn in an icon font, not an image; refreshView picks the character
    // and its colour.
    voipLabel_ = historyLabel({16, 23, 14, 14}, "iPhoneIcon3", 14, "zv_color_grey_300");
    voipLabel_->setTextAlignment(platform::TextAlignment::Center);
    addSubview(voipLabel_);
    mainLabel_ = historyLabel({40, 12, W - 140, 16}, "Helvetica-Light", 15, "zv_color_grey_800");
    addSubview(mainLabel_);
    subLabel_ = historyLabel({40, 34, W - 140, 14}, "Helvetica-Light", 13, "zv_color_grey_400");
    addSubview(subLabel_);
    timeLabel_ = historyLabel({W - 140, 23, 124, 14}, "Helvetica-Light", 13, "zv_color_grey_400");
    timeLabel_->setTextAlignment(platform::TextAlignment::Right);
    for (const auto& faint : {subLabel_, timeLabel_})
        platform::ReviewExemptions::exempt(
            faint, platform::kReviewContrast,
            "the design draws the number and duration in zv_color_grey_400 on zv_color_grey_50");
    addSubview(timeLabel_);
    // Starting at 59.5 with a height of 0.5, the line ends at 60 points. Its left edge is that of
    // the texts.
    bottomLine_ = std::make_shared<platform::View>(platform::Rect{40, 59.5, W - 40, 0.5});
    bottomLine_->setBackgroundColor(historyColour("zv_color_grey_150"));
    addSubview(bottomLine_);
}

void ContactHistoryCell::refreshView(const std::shared_ptr<CallLogDataModel>& call) {
    // A null call leaves the previous content in place.
    if (!call) return;
    // Text, colour and contrast exemption are all set again for both kinds of call, because a
    // reused cell may have shown the other kind before.
    voipLabel_->setText(call->ifVoip ? "o" : "0");
    voipLabel_->setTextColor(historyColour(call->ifVoip ? "zv_color_green_500" : "zv_color_grey_300"));
    // The normal-call mark is faint on purpose, so that the free-call mark stands out.
    platform::ReviewExemptions::exempt(
        voipLabel_, call->ifVoip ? 0u : unsigned{platform::kReviewContrast},
        "the design draws a normal call's mark in zv_color_grey_300 (a free call's in zv_color_green_500)");
    mainLabel_->setText(ContactInfoUtil::getTimeStr(call->callTime));
    // In the display grouping every screen shows a number in.
    subLabel_->setText(FormatPhoneNumber::formatPhoneNumber(call->number.value_or("")));
    timeLabel_->setText(FunctionUtility::getTimeString(call->duration));
}

void ContactHistoryCell::showBottomLine() { bottomLine_->setHidden(false); }

void ContactHistoryCell::hideBottomLine() { bottomLine_->setHidden(true); }

// Climbs the superviews and asks the nearest table. A cell that is not in a table counts as not
// editing.
bool ContactHistoryCell::inEditingTable() const {
    for (auto view = superview(); view; view = view->superview())
        if (auto table = std::dynamic_pointer_cast<platform::TableView>(view)) return table->isEditing();
    return false;
}

void ContactHistoryCell::layoutSubviews() {
    // The base class goes first, so that the frames set below are the ones that stay.
    platform::TableViewCell::layoutSubviews();
    const double W = screenWidth();
    // While editing, the mark moves from 16 to 56 and the texts from 40 to 80, which makes room
    // for the editing control.
    const double x = inEditingTable() ? 40 : 0;
    voipLabel_->setFrame({16 + x, 23, 14, 14});
    mainLabel_->setFrame({40 + x, 12, W - 140, 16});
    subLabel_->setFrame({40 + x, 34, W - 140, 14});
    bottomLine_->setFrame({40 + x, 59.5, W - 40, 0.5});
}
