/*
 * Makes one entry row of the personal centre, with icon, title, badge, subtitle and arrow all laid
 * on one wide button inside the host view. The object returned is not a view but a controller that
 * keeps pointers to those parts. The factory places the parts first, then setSkinChange colours
 * them and setDotType settles the badge; both may be called again later. A tap goes from the
 * button through a weak pointer to the controller and on to the delegate, together with the row's
 * type.
 */
#include "app/account/ui/centre/CenterOperateCellAction.h"

#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/controls/ScrollViewButton.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/ui/Label.h"
#include "platform/ui/ReviewExemptions.h"
#include "platform/ui/TextMeasurer.h"

namespace {

platform::Color operateStyleColor(const std::string& name) {
    return ZVDialerResourceManager::sharedManager().getUIColorFromNumberString(name);
}

// A missing font falls back to the system font at the same size, so the layout holds but icon
// codes show as plain characters.
platform::Font operateFont(const std::string& name, double size) {
    return platform::Font::fontWithName(name, size).value_or(platform::Font::systemFont(size));
}

std::shared_ptr<platform::Label> operateLabel(const platform::Rect& frame) {
    auto label = std::make_shared<platform::Label>(frame);
    label->setBackgroundColor(platform::Color::clearColor());
    return label;
}

}  // namespace

// The host receives only the button, so the caller must keep the returned object. Once it is
// released, the row stays visible but a tap no longer does anything.
std::shared_ptr<CenterOperateCellAction> CenterOperateCellAction::initWithHostView(platform::View& host,
                                                                                   const platform::Rect& area,
                                                                                   const CenterOperateInfo& info) {
    auto cell = std::make_shared<CenterOperateCellAction>();
    cell->type_ = info.type;
    cell->delegate_ = info.delegate;
    cell->guidePointId_ = info.guidePointId;
    cell->colorName_ = info.iconColor;
    const double w = area.size.width, h = area.size.height;

    // The area positions the button in the host. The parts inside use the row's own coordinates,
    // which is why only its width and height are needed below.
    cell->bgButton_ = std::make_shared<ScrollViewButton>(area);
    cell->bgButton_->setHighlightColor(operateStyleColor("personal_center_setting_bg_color"));
    std::weak_ptr<CenterOperateCellAction> weak = cell;
    cell->bgButton_->addAction(
        [weak](platform::Control&, const platform::Event*) {
            if (auto self = weak.lock()) self->onButtonPressAction();
        },
        platform::ControlEvents::TouchUpInside);
    host.addSubview(cell->bgButton_);
    platform::ReviewExemptions::exempt(
        cell->bgButton_, platform::kReviewCovered,
        "the design scrolls the entry rows under the personal centre's head, which stays on top");

    // Starts at x 48, level with the title, and fills the last half point of the row's height.
    cell->bottomLine_ = std::make_shared<platform::View>(platform::Rect{48, h - 0.5, w - 48, 0.5});
    cell->bgButton_->addSubview(cell->bottomLine_);

    cell->iconLabel_ = operateLabel({15, (h - 22) / 2, 22, 22});
    cell->iconLabel_->setFont(operateFont(info.iconTypeName, 22));
    cell->iconLabel_->setText(info.iconText);
    cell->bgButton_->addSubview(cell->iconLabel_);

    const auto titleFont = operateFont("Helvetica-Light", 17);
    // Measured with the same font the label uses, since the badge is placed right after this
    // width. It is measured only here; setTitle changes the text and leaves the frames alone.
    const double titleWidth = platform::TextMeasurer::shared().sizeOfText(info.labelText, titleFont).width;
    // The offsets centre the 27-point label: in a row 54 high it runs from 13.5 to 40.5, around
    // the middle at 27.
    cell->titleLabel_ = operateLabel({48, (h - 17) / 2 - 5, titleWidth, 27});
    cell->titleLabel_->setFont(titleFont);
    cell->titleLabel_->setText(info.labelText);
    cell->bgButton_->addSubview(cell->titleLabel_);

    // The 10 by 10 frame is the size of the plain point; the NEW and number badges set their own.
    // A title 68 wide puts it at x 130.
    cell->dotLabel_ = operateLabel({48 + titleWidth + 14, (h - 17) / 2 - 10, 10, 10});
    cell->bgButton_->addSubview(cell->dotLabel_);

    cell->arrowLabel_ = operateLabel({w - 33, 0, 18, h});
    cell->arrowLabel_->setFont(operateFont("iPhoneIcon2", 17));
    cell->arrowLabel_->setText("n");
    cell->arrowLabel_->setTextAlignment(platform::TextAlignment::Center);
    cell->bgButton_->addSubview(cell->arrowLabel_);

    // The right edge falls at w - 43, which is 10 points before the arrow. In a row 320 wide the
    // subtitle spans x 80 to 277 and the arrow starts at 287.
    cell->subtitleLabel_ = operateLabel({w * 0.25, 0, w * 0.75 - 43, h});
    cell->subtitleLabel_->setFont(operateFont("Helvetica-Light", 15));
    cell->subtitleLabel_->setTextAlignment(platform::TextAlignment::Right);
    cell->subtitleLabel_->setText(info.labelSubText);
    // Hidden by alpha rather than by the hidden flag, so that setSubTitleAlpha can bring it back.
    if (info.subtitleHidden) cell->subtitleLabel_->setAlpha(0);
    cell->bgButton_->addSubview(cell->subtitleLabel_);

    // Runs after all the parts have been added; one added later would not get the exemption.
    for (const auto& part : cell->bgButton_->subviews())
        platform::ReviewExemptions::exempt(
            part, platform::kReviewCovered,
            "the design scrolls the entry rows under the personal centre's head, which stays on top");
    // Has to follow the creation of all parts, because it uses them without null checks.
    cell->setSkinChange();
    // The count starts at 0, so a number badge stays hidden until setDotType is called with a real
    // count.
    cell->setDotType(info.dotType, 0);
    return cell;
}

// A row without a colour name gets plain black, which does not follow the skin.
void CenterOperateCellAction::applyIconColor() {
    iconLabel_->setTextColor(colorName_.empty() ? platform::Color::blackColor() : operateStyleColor(colorName_));
}

// Looks the colours up again by name, so it serves both the first build and later skin changes.
// The badge is left out: its colours are set in setDotType and last until the next call there.
void CenterOperateCellAction::setSkinChange() {
    bgButton_->setHighlightColor(operateStyleColor("personal_center_setting_bg_color"));
    bottomLine_->setBackgroundColor(operateStyleColor("personal_center_headview_line_color"));
    applyIconColor();
    titleLabel_->setTextColor(operateStyleColor("personal_center_func_text_color"));
    arrowLabel_->setTextColor(operateStyleColor("personal_center_func_right_icon_color"));
    subtitleLabel_->setTextColor(operateStyleColor("personal_center_func_alt_text_color"));
}

// Moves the whole row, since all its parts are children of the button.
void CenterOperateCellAction::setOriginY(double y) {
    auto f = bgButton_->frame();
    f.origin.y = y;
    bgButton_->setFrame(f);
}

void CenterOperateCellAction::setBottomLineHidden(bool hidden) { bottomLine_->setHidden(hidden); }

// Hiding leaves the frame as it is, so closing the gap is up to whoever stacks the rows with
// setOriginY.
void CenterOperateCellAction::setViewHidden(bool hidden) {
    ifHidden_ = hidden;
    bgButton_->setHidden(hidden);
}

// The type tells the delegate which row was pressed, so one delegate can serve several rows.
void CenterOperateCellAction::onButtonPressAction() {
    if (auto d = delegate_.lock()) d->onOperatePress(type_);
}

// Chooses how the badge looks. A number badge with count 0 is hidden, while the NEW and point
// badges ignore the count.
void CenterOperateCellAction::setDotType(int type, int num) {
    const bool hidden = type == kOperateDotNone || (type == kOperateDotNumber && num == 0);
    dotLabel_->setHidden(hidden);
    const auto red = operateStyleColor("zv_color_red_500");
    auto f = dotLabel_->frame();
    if (type == kOperateDotNew) {
        // Keeps the position and widens the label for the word; the radius of 7 is half the height
        // of 14, which gives round ends.
        dotLabel_->setFrame({f.origin.x, f.origin.y, 35, 14});
        dotLabel_->setText("NEW");
        dotLabel_->setTextAlignment(platform::TextAlignment::Center);
        dotLabel_->setFont(platform::Font::systemFont(10));
        dotLabel_->setTextColor(platform::Color::whiteColor());
        dotLabel_->setBackgroundColor(red);
        dotLabel_->setClipsToBounds(true);
        dotLabel_->setCornerRadius(7);
    } else if (type == kOperateDotPoint) {
        dotLabel_->setClipsToBounds(true);
        dotLabel_->setCornerRadius(5);
        dotLabel_->setBackgroundColor(red);
        // Clears a word or number left from an earlier badge type.
        dotLabel_->setText("");
    } else if (type == kOperateDotNumber && num > 0) {
        // Title height 27 gives y 5.5, and the radius of 8 makes the 16-point square a circle.
        dotLabel_->setFrame({f.origin.x, titleLabel_->frame().size.height / 2 - 8, 16, 16});
        dotLabel_->setCornerRadius(8);
        dotLabel_->setClipsToBounds(true);
        dotLabel_->setTextColor(platform::Color::whiteColor());
        dotLabel_->setTextAlignment(platform::TextAlignment::Center);
        dotLabel_->setText(std::to_string(num));
        dotLabel_->setBackgroundColor(red);
        // Counts from 10 up take the smaller font to fit the circle: 9 is drawn at 12 points, 10
        // at 10 points.
        dotLabel_->setFont(platform::Font::systemFont(num > 9 ? 10 : 12));
    }
    bgButton_->setNeedsDisplay();
}

void CenterOperateCellAction::setTitle(const std::string& title) { titleLabel_->setText(title); }
void CenterOperateCellAction::setSubTitle(const std::string& subtitle) { subtitleLabel_->setText(subtitle); }
void CenterOperateCellAction::setSubTitleAlpha(double alpha) { subtitleLabel_->setAlpha(alpha); }
void CenterOperateCellAction::clearHighlightState() { bgButton_->clearHighlightState(); }
