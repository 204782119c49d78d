/*
 * Builds and lays out a row of the contact page. The subviews are created once in build; then
 * showButton picks the controls at the right by cellType and adjustHeight places the texts and the
 * line, and refreshView repeats these two steps for a reused cell. Row height and cell layout rest
 * on the same text measurement and the same sum, so they must change together or the content no
 * longer fits its row. A press on the right button reaches the delegate with the current model.
 */
#include "app/contactpage/ui/ContactInfoCell.h"

#include <algorithm>
#include <cmath>

#include "app/contactpage/ContactInfoCellModel.h"
#include "app/contactpage/ContactInfoUtil.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/controls/ScrollViewButton.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/ui/Label.h"
#include "platform/ui/ReviewExemptions.h"
#include "platform/ui/TextMeasurer.h"

namespace {

platform::Font cellFont(const char* name, double size) {
    return platform::Font::fontWithName(name, size).value_or(platform::Font::systemFont(size));
}

platform::Color styleColour(const char* style) {
    return ZVDialerResourceManager::getColorForStyle(style).value_or(platform::Color::blackColor());
}

// The value's text height: measured wrapped to the row's width, at most 100 points,
// rounded up, at least 20.
double textHeight(const std::string& text) {
    return ContactInfoCell::textHeightForMeasured(
        platform::TextMeasurer::shared().sizeOfText(text, cellFont("Helvetica-Light", 17), screenWidth() - 32).height);
}

// How many lines of the value a label of that height draws whole.
int linesDrawn(double height) {
    const double line =
        platform::TextMeasurer::shared().sizeOfText("0", cellFont("Helvetica-Light", 17), screenWidth() - 32).height;
    return std::max(1, static_cast<int>(std::floor((height + 0.5) / std::max(line, 1.0))));
}

}  // namespace

std::shared_ptr<ContactInfoCell> ContactInfoCell::initWithStyleReuseIdentifierContactInfoCellModelPersonId(
    platform::TableViewCellStyle style, const std::string& reuseIdentifier, std::shared_ptr<ContactInfoCellModel> model,
    int32_t personId) {
    // The subviews are made in build, so a cell constructed directly has null labels and can't be
    // refreshed.
    auto cell = std::make_shared<ContactInfoCell>(style, reuseIdentifier);
    cell->model_ = std::move(model);
    cell->build(personId);
    return cell;
}

double ContactInfoCell::textHeightForMeasured(double measured) {
    // A measured 12 gives 20, 41.2 gives 42 and 130 gives 100.
    const double limited = std::min(measured, kGreatestTextHeight);
    return limited > 20 ? std::ceil(limited) : 20;
}

double ContactInfoCell::rowHeightForText(const std::string& text) {
    // The 46 points are 12 above the value, 8 between the texts, 14 for the second line and 12
    // below it. A text height of 20 gives 66, and 42 gives 88.
    return std::max(kLeastRowHeight, textHeight(text) + 46);
}

void ContactInfoCell::build(int32_t personId) {
    const double W = screenWidth();
    const auto personColour = ContactInfoUtil::personColor(personId).value_or(platform::Color::blackColor());
    contentView()->setBackgroundColor(platform::Color::whiteColor());
    auto selected = std::make_shared<platform::View>(frame());
    selected->setBackgroundColor(styleColour("zv_color_black_transparency_100"));
    setSelectedBackgroundView(selected);

    mainLabel_ = std::make_shared<platform::Label>(platform::Rect{16, 12, W - 32, 20});
    mainLabel_->setFont(cellFont("Helvetica-Light", 17));
    mainLabel_->setTextColor(styleColour("zv_color_grey_800"));
    mainLabel_->setBackgroundColor(platform::Color::clearColor());
    mainLabel_->setNumberOfLines(0);
    mainLabel_->setText(model_ ? model_->mainStr : "");
    addSubview(mainLabel_);

    subLabel_ = std::make_shared<platform::Label>(platform::Rect{16, 40, W - 32, 14});
    subLabel_->setFont(cellFont("Helvetica-Light", 13));
    subLabel_->setTextColor(styleColour("zv_color_grey_400"));
    subLabel_->setBackgroundColor(platform::Color::clearColor());
    subLabel_->setText(model_ ? model_->subStr.value_or("") : "");
    platform::ReviewExemptions::exempt(subLabel_, platform::kReviewContrast,
                                       "the design draws a row's second line in zv_color_grey_400 on white");
    addSubview(subLabel_);

    // This button and the icon beside it keep these frames; adjustHeight moves only the texts and
    // the line.
    rightButton_ = std::make_shared<ScrollViewButton>(platform::Rect{W - 60, 0, 60, 66});
    rightButton_->titleLabel()->setFont(cellFont("iPhoneIcon3", 24));
    rightButton_->setTitleColor(personColour, platform::ControlState::Normal);
    rightButton_->setHighlightColor(ZVDialerResourceManager::getColorForStyle("zv_color_black_transparency_100"));
    // The cell owns its button: the action never outlives it.
    rightButton_->addAction([this](platform::Control&, const platform::Event*) { onCellRightButtonPressed(); },
                            platform::ControlEvents::TouchUpInside);
    addSubview(rightButton_);

    rightMiddleIcon_ = std::make_shared<platform::Label>(platform::Rect{W - 120, 0, 60, 66});
    rightMiddleIcon_->setFont(cellFont("iPhoneIcon3", 24));
    rightMiddleIcon_->setTextColor(personColour);
    rightMiddleIcon_->setTextAlignment(platform::TextAlignment::Center);
    rightMiddleIcon_->setBackgroundColor(platform::Color::clearColor());
    addSubview(rightMiddleIcon_);

    bottomLine_ = std::make_shared<platform::View>(platform::Rect{16, 63.5, W - 16, 0.5});
    bottomLine_->setBackgroundColor(styleColour("zv_color_grey_150"));
    addSubview(bottomLine_);

    // Both calls need every subview above to exist.
    showButton();
    adjustHeight();
}

// The person colour stays as build set it, so a cell should be reused only for the same contact. A
// null model empties both texts.
void ContactInfoCell::refreshView(std::shared_ptr<ContactInfoCellModel> model) {
    model_ = std::move(model);
    mainLabel_->setText(model_ ? model_->mainStr : "");
    subLabel_->setText(model_ ? model_->subStr.value_or("") : "");
    showButton();
    adjustHeight();
}

// Starts by undoing what an earlier model left behind: a cell last used for FaceTime has its
// button's touches turned off, and a phone row would otherwise get a dead button.
void ContactInfoCell::showButton() {
    rightButton_->setHidden(true);
    rightButton_->setUserInteractionEnabled(true);
    rightMiddleIcon_->setHidden(true);
    const int32_t type = model_ ? model_->cellType : -1;
    if (type == ContactInfoCellModel::kFaceTime) {
        rightButton_->setTitle(std::string("k"), platform::ControlState::Normal);
        rightButton_->setHidden(false);
        rightButton_->setUserInteractionEnabled(false);
    } else if (type == ContactInfoCellModel::kPhoneNumber) {
        rightButton_->setTitle(std::string("i"), platform::ControlState::Normal);
        rightButton_->setHidden(false);
        rightMiddleIcon_->setText("z");
        rightMiddleIcon_->setHidden(false);
    }
}

void ContactInfoCell::adjustHeight() {
    const double W = screenWidth();
    const std::string text = model_ ? model_->mainStr : "";
    const int32_t type = model_ ? model_->cellType : -1;
    const bool beside = type == ContactInfoCellModel::kPhoneNumber || type == ContactInfoCellModel::kFaceTime;
    // The page gives the rows beside the pictograms one height: their value keeps one line,
    // in a smaller font when it is wider, cut with "…" only past half the size. Other rows
    // wrap onto as many lines as their height draws, the last ending in "…" when the text
    // is taller than that.
    const double H = textHeight(beside ? std::string("0") : text);
    // The same sum as in rowHeightForText, here with the one-line height for phone and FaceTime
    // rows.
    const double R = std::max(kLeastRowHeight, H + 46);
    mainLabel_->setAdjustsFontSizeToFitWidth(beside);
    mainLabel_->setMinimumScaleFactor(beside ? 0.5 : 0);
    mainLabel_->setNumberOfLines(beside ? 1 : linesDrawn(H));
    if (type == ContactInfoCellModel::kPhoneNumber) {
        // The 152 points are the left margin of 16, two pictogram columns of 60 and a gap of 16.
        // On a 320-point screen the text ends at 184 and the call icon begins at 200.
        mainLabel_->setFrame({16, 12, W - 152, H});
        subLabel_->setFrame({16, R - 26, W - 152, 14});
    } else if (type == ContactInfoCellModel::kFaceTime) {
        // Set lower than in the other rows, near the middle: with a height of 20 it spans 24 to 44
        // of 66.
        mainLabel_->setFrame({16, 24, W - 152, H});
    } else {
        mainLabel_->setFrame({16, 12, W - 32, H});
        subLabel_->setFrame({16, R - 26, W - 32, 14});
    }
    // Measured from the bottom of the row, so it moves down as the text grows: 63.5 for a 66-point
    // row, 85.5 for one of 88.
    bottomLine_->setFrame({16, R - 2.5, W - 16, 0.5});
}

void ContactInfoCell::showBottomLine() { bottomLine_->setHidden(false); }

void ContactInfoCell::hideBottomLine() { bottomLine_->setHidden(true); }

void ContactInfoCell::onCellRightButtonPressed() {
    // The delegate may cause the cell to be released, for example by reloading the table; this
    // reference keeps it and its button alive for the last line.
    auto keep = std::static_pointer_cast<ContactInfoCell>(shared_from_this());
    if (auto d = delegate()) d->onCellRightButtonPressed(model_);
    // Runs after the delegate returns, and also when there is none, so the button doesn't stay
    // highlighted.
    rightButton_->clearHighlightState();
}
