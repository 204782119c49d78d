/*
 * Builds a bottom sheet from a flat list of strings and turns taps on it into delegate calls. The
 * factory stores the inputs and runs build, which derives the row count and panel height, creates
 * the views and starts the slide-in. Tags link the two halves: rows are tagged with their index,
 * the extra row and Cancel with negative constants, and the tap handlers use the tag to pick the
 * callback and the strings to pass. Rows and the message icon close the sheet at once, while
 * Cancel and the backdrop slide it out.
 */
#include "app/uikit/sheets/FennickPopUpSheet.h"

#include <cmath>

#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/skin/SkinHandler.h"
#include "app/uikit/skin/WithSkin.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "app/uikit/controls/ZVUIButton.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"

using platform::Rect;

namespace {

std::shared_ptr<platform::Image> skinImage(const std::string& name) {
    return ZVDialerResourceManager::sharedManager().getImageByName(name);
}

// A missing image counts as 0 by 0, so the row layouts below simply give its space to the text
// instead of failing.
platform::Size imageSize(const std::string& name) {
    auto image = skinImage(name);
    return image ? image->size() : platform::Size{0, 0};
}

// Shared by the main and detail texts, which differ in style name and font size. The style is
// looked up with the parent as its host, and the parent takes the label as a subview, so callers
// may ignore the returned pointer.
std::shared_ptr<platform::Label> addLabel(const Rect& frame, const std::string& text, platform::TextAlignment alignment,
                                          platform::View& parent, const char* style, double fontSize) {
    auto label = std::make_shared<platform::Label>(frame);
    WithSkin::setSkinStyleWithHostForStyle(*label, SkinHost(&parent), std::string(style));
    label->setFont(platform::Font::systemFont(fontSize));
    label->setTextAlignment(alignment);
    label->setText(text);
    parent.addSubview(label);
    return label;
}

}  // namespace

std::shared_ptr<ZVUIButton> DefaultPopUpCellButton::createPopupButton(const Rect& frame) {
    return createClickIcon(frame, skinImage("common_rule_list_button@2x.png"),
                           skinImage("common_rule_list_button_ht@2x.png"));
}

// Returns a bare button: the caller still has to set the tag, attach the action and add it to a
// parent.
std::shared_ptr<ZVUIButton> DefaultPopUpCellButton::createClickIcon(const Rect& frame,
                                                                    std::shared_ptr<platform::Image> image,
                                                                    std::shared_ptr<platform::Image> highlighted) {
    auto button = std::make_shared<ZVUIButton>(frame);
    button->setBackgroundImage(std::move(image), platform::ControlState::Normal);
    button->setBackgroundImage(std::move(highlighted), platform::ControlState::Highlighted);
    return button;
}

std::shared_ptr<platform::ImageView> DefaultPopUpCellButton::addIcon(const Rect& frame,
                                                                     std::shared_ptr<platform::Image> image,
                                                                     platform::View& parent) {
    auto view = std::make_shared<platform::ImageView>(frame);
    view->setImage(std::move(image));
    parent.addSubview(view);
    return view;
}

std::shared_ptr<platform::Label> DefaultPopUpCellButton::addText(const Rect& frame, const std::string& text,
                                                                 platform::TextAlignment alignment,
                                                                 platform::View& parent) {
    return addLabel(frame, text, alignment, parent, "PopUpSheetCellLabel_style", 16);
}

std::shared_ptr<platform::Label> DefaultPopUpCellButton::addDetailText(const Rect& frame, const std::string& text,
                                                                       platform::TextAlignment alignment,
                                                                       platform::View& parent) {
    return addLabel(frame, text, alignment, parent, "PopUpSheetCellDetailLabel_style", 14);
}

FennickPopUpSheet::FennickPopUpSheet() = default;

// Negative types also fall on the two-entry side, although contractButton has no layout for them.
bool FennickPopUpSheet::isTwoLineInCell(int type) { return type < 6 || type > 10; }

// Maps a row to its slice of the flat list. With two entries per row, index 2 yields entries 4 and
// 5; with one, it yields entry 2. A negative or too large index gives an empty list.
std::vector<std::string> FennickPopUpSheet::attachInfo(int index) const {
    std::vector<std::string> info;
    size_t per = isDetailInfo_ ? 2 : 1;
    for (size_t k = 0; k < per; ++k) {
        size_t at = static_cast<size_t>(index) * per + k;
        if (index >= 0 && at < contentArray_.size()) info.push_back(contentArray_[at]);
    }
    return info;
}

// The object must already be owned by a shared_ptr when build runs, because build calls
// shared_from_this; that is why the work is not done in the constructor. The fields are filled
// first since build reads them. The appear block runs before this returns, so before the caller
// can set a delegate or add the sheet to a parent.
std::shared_ptr<FennickPopUpSheet> FennickPopUpSheet::initWithTitle(const std::optional<std::string>& title,
                                                                    std::vector<std::string> content, int type,
                                                                    Block appear, Block disappear) {
    auto sheet = std::make_shared<FennickPopUpSheet>();
    sheet->title_ = title;
    sheet->contentArray_ = std::move(content);
    sheet->type_ = type;
    sheet->willAppear_ = std::move(appear);
    sheet->willDisappear_ = std::move(disappear);
    sheet->build();
    return sheet;
}

// The panel's bottom edge sits at the application height plus the header offset. With 548, 20 and
// a panel of 250, the top is at 548 + 20 - 250 = 318.
Rect FennickPopUpSheet::restingFrame() const {
    return {0, applicationFrameHeight() + headerBarTopOffset() - panelHeight_, screenWidth(), panelHeight_};
}

// Same size as the resting frame, but its top lies where the resting panel's bottom is: 568 with
// the numbers above.
Rect FennickPopUpSheet::hiddenFrame() const {
    return {0, applicationFrameHeight() + headerBarTopOffset(), screenWidth(), panelHeight_};
}

// The order matters: the entries per row decide rows_, rows_ decides panelHeight_, and the panel,
// the Cancel button and both animation frames are placed from that height.
void FennickPopUpSheet::build() {
    const double W = screenWidth(), H = screenHeight();
    setFrame({0, 0, W, H});
    setBackgroundColor(platform::Color::rgba(0, 0, 0, 0.7));
    std::weak_ptr<FennickPopUpSheet> weak = std::static_pointer_cast<FennickPopUpSheet>(shared_from_this());

    // A clear button the size of the screen catches taps outside the panel. Its action goes
    // straight to animatedOut, so neither the disappear block nor the delegate is called on this
    // path.
    bgView_ = std::make_shared<platform::Button>(Rect{0, 0, W, H});
    bgView_->setBackgroundColor(platform::Color::clearColor());
    bgView_->addAction(
        [weak](platform::Control&, const platform::Event*) {
            if (auto self = weak.lock()) self->animatedOut();
        },
        platform::ControlEvents::TouchUpInside);
    addSubview(bgView_);

    isDetailInfo_ = isTwoLineInCell(type_);
    // Integer division ignores an unpaired last entry: 6 or 7 strings at two per row both make 3
    // rows.
    rows_ = static_cast<int>(contentArray_.size() / (isDetailInfo_ ? 2 : 1));
    // Type 5 gets one more row that has no entry in contentArray_.
    if (type_ == 5) ++rows_;
    // Type 8 shows its full row count, while other types stop at kMaxVisibleRows and scroll the
    // rest.
    int visible = type_ == 8 ? rows_ : std::min(rows_, kMaxVisibleRows);
    // The extra 100 is one 50-point band above the rows and one below for Cancel. Three rows give
    // 250; seven rows show five and give 350.
    panelHeight_ = visible * kRowHeight + 100;
    cells_ = std::make_shared<platform::View>(
        Rect{0, applicationFrameHeight() - panelHeight_ + headerBarTopOffset(), W, panelHeight_});

    // Without a header the top band stays reserved, because the scroll view starts at kRowHeight
    // either way. A title that is present but empty still draws the bar.
    if (type_ != 8 && title_) {
        auto header = std::make_shared<platform::ImageView>(Rect{0, 0, W, kRowHeight});
        header->setImage(skinImage("common_rule_pop_list_header_bg@2x.png"));
        cells_->addSubview(header);
        auto label = std::make_shared<platform::Label>(Rect{0, 0, W, kRowHeight});
        WithSkin::setSkinStyleWithHostForStyle(*label, SkinHost(this), std::string("PopUpSheetTitleLabel_style"));
        label->setFont(platform::Font::systemFont(20));
        label->setTextAlignment(platform::TextAlignment::Center);
        label->setNumberOfLines(0);
        label->setLineBreakMode(platform::LineBreakMode::CharWrap);
        label->setText(*title_);
        cells_->addSubview(label);
    }

    // The frame covers the visible rows and the content size covers all of them: seven rows make
    // 350 points of content behind a 250-point window.
    scroll_ = std::make_shared<platform::ScrollView>(Rect{0, kRowHeight, W, visible * kRowHeight});
    scroll_->setContentSize({W, rows_ * kRowHeight});
    scroll_->setShowsHorizontalScrollIndicator(true);
    scroll_->setShowsVerticalScrollIndicator(true);
    scroll_->setScrollsToTop(true);
    scroll_->setBounces(false);
    scroll_->setBackgroundColor(platform::Color::clearColor());
    // Scrolling is switched on only when some rows do not fit.
    scroll_->setScrollEnabled(rows_ != visible);
    cells_->addSubview(scroll_);
    loadContent(*scroll_);
    addCancelButton();

    // The panel is a child of the backdrop button, not of the sheet itself, so removing or hiding
    // bgView_ takes the panel with it.
    bgView_->addSubview(cells_);
    animatedShow();
    // Runs once the slide-in has been requested, without waiting for it to finish.
    if (willAppear_) willAppear_();
}

// Position and identity are passed separately because the extra row sits at a normal position but
// carries kAddedCellTag. Row 3 is placed at y = 150.
void FennickPopUpSheet::addRowButton(int row, int tag, platform::ScrollView& scroll) {
    auto button = DefaultPopUpCellButton::createPopupButton({0, row * kRowHeight, screenWidth(), kRowHeight});
    scroll.addSubview(button);
    // The tag has to be set before contractButton, which reads it to find the row's strings.
    button->setTag(tag);
    std::weak_ptr<FennickPopUpSheet> weak = std::static_pointer_cast<FennickPopUpSheet>(shared_from_this());
    button->addAction(
        [weak](platform::Control& c, const platform::Event*) {
            if (auto self = weak.lock()) self->didSelectRowAtButton(c);
        },
        platform::ControlEvents::TouchUpInside);
    contractButton(*button);
}

// The entry rows come first, tagged by index, and the extra row goes last. For type 5 with four
// strings, rows_ is 3: two entry rows tagged 0 and 1, then the extra one at position 2.
void FennickPopUpSheet::loadContent(platform::ScrollView& scroll) {
    int entryRows = rows_ - (type_ == 5 ? 1 : 0);
    for (int r = 0; r < entryRows; ++r) addRowButton(r, r, scroll);
    if (type_ == 5) addRowButton(entryRows, kAddedCellTag, scroll);
}

// Fills a row button according to the sheet's type, using the button's tag as the row index.
void FennickPopUpSheet::contractButton(ZVUIButton& button) {
    const double W = screenWidth();
    const int r = button.tag();
    // Out-of-range lookups give an empty string. This also covers the extra row, whose tag -1
    // becomes a huge size_t before its branch is reached.
    auto entry = [&](size_t i) { return i < contentArray_.size() ? contentArray_[i] : std::string(); };
    const std::string main = entry(isDetailInfo_ ? 2 * static_cast<size_t>(r) : static_cast<size_t>(r));
    // Computed for one-entry types too, but only the branches for types 0 to 5 use it.
    const std::string detail = entry(2 * static_cast<size_t>(r) + 1);
    using platform::TextAlignment;
    if (type_ >= 0 && type_ <= 4) {
        DefaultPopUpCellButton::addText({0, 0, W, 30}, main, TextAlignment::Center, button);
        DefaultPopUpCellButton::addDetailText({0, 25, W, 20}, detail, TextAlignment::Center, button);
    } else if (type_ == 5) {
        // Must be tested before the normal type 5 layout, since this row has no entries and shows
        // a fixed localized text.
        if (r == kAddedCellTag) {
            DefaultPopUpCellButton::addText({10, 0, W - 20, kRowHeight},
                                            platform::L("Not apply IP rules for this number"), TextAlignment::Left,
                                            button);
            return;
        }
        auto icon = imageSize("common_rule_list_call_icon@2x.png");
        // The 20 is a 10-point margin on both sides of the text. At W = 320 with an icon 50 wide,
        // the text is 250 across, from 10 to 260, and the icon starts at 270.
        double width = std::floor(W - icon.width - 20);
        DefaultPopUpCellButton::addText({10, 0, width, 30}, main, TextAlignment::Left, button);
        DefaultPopUpCellButton::addDetailText({10, 30, width, 20}, detail, TextAlignment::Left, button);
        DefaultPopUpCellButton::addIcon({std::floor(W - icon.width), 0, icon.width, icon.height},
                                        skinImage("common_rule_list_call_icon@2x.png"), button);
    } else if (type_ == 6 || type_ == 9 || type_ == 10) {
        DefaultPopUpCellButton::addText({0, 0, W, kRowHeight}, main, TextAlignment::Center, button);
    } else if (type_ == 7) {
        auto icon = imageSize("common_rule_list_call_icon@2x.png");
        auto sms = imageSize("detailbtn_sms_normal@2x.png");
        DefaultPopUpCellButton::addIcon({0, 0, icon.width, icon.height}, skinImage("common_rule_list_call_icon@2x.png"),
                                        button);
        // The text fills what the two images leave. At W = 320 with a call icon 40 wide and a
        // message icon 50 wide, it runs from 40 to 270, where the message button begins.
        DefaultPopUpCellButton::addText({std::floor(icon.width), 0, std::floor(W - icon.width - sms.width), kRowHeight},
                                        main, TextAlignment::Left, button);
        auto message = DefaultPopUpCellButton::createClickIcon({W - sms.width, 0, sms.width, sms.height},
                                                               skinImage("detailbtn_sms_normal@2x.png"),
                                                               skinImage("detailbtn_sms_pressed@2x.png"));
        // The icon carries the same tag as its row, so iconClick can report the same index and
        // strings as a tap on the row.
        message->setTag(r);
        std::weak_ptr<FennickPopUpSheet> weak = std::static_pointer_cast<FennickPopUpSheet>(shared_from_this());
        message->addAction(
            [weak](platform::Control& c, const platform::Event*) {
                if (auto self = weak.lock()) self->iconClick(c);
            },
            platform::ControlEvents::TouchUpInside);
        button.addSubview(message);
    }
    // Type 8 and types above 10 leave their rows empty.
}

// Needs panelHeight_ and cells_, so build calls it after both are set. The button fills the lowest
// 50 points: a 250-point panel puts it at y = 200.
void FennickPopUpSheet::addCancelButton() {
    const double W = screenWidth();
    cancel_ = std::make_shared<ZVUIButton>(Rect{0, panelHeight_ - kRowHeight, W, kRowHeight});
    cancel_->setTag(kCancelTag);
    std::weak_ptr<FennickPopUpSheet> weak = std::static_pointer_cast<FennickPopUpSheet>(shared_from_this());
    cancel_->addAction(
        [weak](platform::Control& c, const platform::Event*) {
            if (auto self = weak.lock()) self->didSelectRowAtButton(c);
        },
        platform::ControlEvents::TouchUpInside);
    cancel_->setBackgroundImage(skinImage("common_rule_pop_list_bt_normal@2x.png"), platform::ControlState::Normal);
    cancel_->setBackgroundImage(skinImage("common_rule_pop_list_bt_press@2x.png"), platform::ControlState::Highlighted);
    auto label = std::make_shared<platform::Label>(Rect{0, 0, W, kRowHeight});
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setBackgroundColor(platform::Color::clearColor());
    label->setTextColor(
        ZVDialerResourceManager::sharedManager().getUIColorFromNumberString(std::string("defaultCellMainText_color")));
    label->setFont(platform::Font::systemFont(16));
    label->setText(platform::L("Cancel"));
    cancel_->addSubview(label);
    cells_->addSubview(cancel_);
}

// Runs the disappear block, then the delegate, then closes. Tags from 0 to rows_ - 1 are entries,
// -1 is the extra row, and any other value, such as kCancelTag, is treated as Cancel.
void FennickPopUpSheet::didSelectRowAtButton(const platform::View& button) {
    // Holds the sheet until the method ends, since the block or the delegate may release the last
    // outside reference.
    auto keep = shared_from_this();
    if (willDisappear_) willDisappear_();
    const int t = button.tag();
    // Looked up after the disappear block has run, so a delegate that the block replaced or
    // released is seen in its new state.
    auto d = delegate();
    if (t >= 0 && t < rows_) {
        if (d) d->doClickOnPopUpSheet(t, type_, attachInfo(t));
        removeFromSuperview();
    } else if (t == kAddedCellTag) {
        if (d) d->doClickOnAddedCell();
        removeFromSuperview();
    } else {
        if (d) d->doClickOnCancelButtonWithTag(type_);
        animatedOut();
    }
}

// Follows the same order as a row tap, but reports through doClickIconButton so that the delegate
// can tell the icon from the row.
void FennickPopUpSheet::iconClick(const platform::View& icon) {
    auto keep = shared_from_this();
    if (willDisappear_) willDisappear_();
    if (auto d = delegate()) d->doClickIconButton(icon.tag(), type_, attachInfo(icon.tag()));
    removeFromSuperview();
}

// The clear colour set outside the block is the starting point of the fade; the values set last
// inside it, 0.7 black and the resting frame, are the end state.
void FennickPopUpSheet::animatedShow() {
    setBackgroundColor(platform::Color::rgba(0, 0, 0, 0));
    View::animateWithDuration(kAnimationDuration, 0, platform::AnimationOption::CurveEaseIn, [this] {
        setBackgroundColor(platform::Color::rgba(0, 0, 0, 0.7));
        cells_->setFrame(hiddenFrame());
        cells_->setFrame(restingFrame());
    });
}

// Mirrors animatedShow with the dark colour as the start and the hidden frame as the end. The
// sheet stays in its parent during the slide and is removed by the completion handler.
void FennickPopUpSheet::animatedOut() {
    std::weak_ptr<FennickPopUpSheet> weak = std::static_pointer_cast<FennickPopUpSheet>(shared_from_this());
    setBackgroundColor(platform::Color::rgba(0, 0, 0, 0.7));
    View::animateWithDuration(
        kAnimationDuration, 0, platform::AnimationOption::CurveEaseOut,
        [this] {
            setBackgroundColor(platform::Color::rgba(0, 0, 0, 0));
            cells_->setFrame(restingFrame());
            cells_->setFrame(hiddenFrame());
        },
        [weak](bool finished) {
            // The weak reference means a pending completion does not prolong the sheet's life. If
            // the animation reports that it did not finish, the sheet is left attached.
            auto self = weak.lock();
            if (self && finished) self->removeFromSuperview();
        });
}
