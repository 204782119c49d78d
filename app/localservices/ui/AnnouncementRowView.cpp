/*
 * Shows a group's announcements one at a time in a strip of two stacked labels beside an icon. A
 * repeating timer slides the strip up by one frame height, and the end of the slide advances the
 * group's `current`, rewrites both labels and puts the strip back at the top. The row and its cell
 * hold the same group, and `current` in it is the shared position from which drawing, sliding and
 * taps take their item. The row passes its group and pressed state to the cell each time it draws,
 * so replaced data reaches the labels through a redraw.
 */
#include "app/localservices/ui/AnnouncementRowView.h"

#include "app/foundation/usage/DialerUsageRecord.h"
#include "app/localservices/IndexSections.h"
#include "app/localservices/ui/NewCategoryRowView.h"
#include "app/uikit/controls/VerticallyAlignedLabel.h"
#include "app/uikit/media/ImageUtils.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Window.h"

namespace {

platform::Color announcementTextColor(bool pressed) {
    return pressed ? ImageUtils::colorFromHexStringAndDefaultColor("#2da1f7", platform::Color::blueColor())
                   : ImageUtils::colorFromHexStringAndDefaultColor("#ff666666", platform::Color::darkGrayColor());
}

// Yields null for a missing group, an index outside the list (currentIndex returns -1 for an empty
// one) or an item of another type, so callers need just one check.
std::shared_ptr<SectionAnnouncement> announcementAt(const SectionGroup* group, int32_t i) {
    if (!group || i < 0 || static_cast<size_t>(i) >= group->sectionArray.size()) return nullptr;
    return std::dynamic_pointer_cast<SectionAnnouncement>(group->sectionArray[i]);
}

}  // namespace

std::shared_ptr<AnnouncementCellView> AnnouncementCellView::initWithFrame(const platform::Rect& frame,
                                                                          std::shared_ptr<SectionGroup> group) {
    auto cell = std::make_shared<AnnouncementCellView>(frame);
    cell->item_ = std::move(group);
    cell->initSubViews(cell->bounds());
    cell->setShowsHorizontalScrollIndicator(false);
    cell->setShowsVerticalScrollIndicator(false);
    cell->setBounces(false);
    cell->setScrollEnabled(false);
    cell->frameHeight_ = frame.size.height;
    // The timer's interval in seconds, not the length of the slide, which is kSlideSeconds.
    // startTimer reads it, so it has to be set before the call below.
    cell->animationDuration_ = 5;
    cell->rotates_ = cell->item_ && cell->item_->sectionArray.size() > 1;
    cell->setPagingEnabled(cell->rotates_);
    // A rotating cell needs room for both labels: with a frame height of 40 the content is 80
    // high, and an offset of 40 brings the second label fully into view. A single item needs 40.
    cell->setContentSize({frame.size.width, cell->rotates_ ? 2 * cell->frameHeight_ : cell->frameHeight_});
    if (cell->rotates_) cell->startTimer();
    cell->setContentOffset({0, 0});
    return cell;
}

AnnouncementCellView::~AnnouncementCellView() { stopTimer(); }

// Stacks the two labels, each as large as the cell: at height 40 the top one starts at y 0 and the
// other at y 40, just below the visible part.
void AnnouncementCellView::initSubViews(const platform::Rect& rect) {
    const double fontSize = 12 * ypLayoutScale();
    auto make = [&](double y) {
        auto label = std::make_shared<VerticallyAlignedLabel>(platform::Rect{0, y, rect.size.width, rect.size.height});
        label->setTextColor(announcementTextColor(false));
        label->setFont(ypLightFont(fontSize));
        label->setVerticalAlignment(VerticallyAlignedLabel::VerticalAlignmentMiddle);
        addSubview(label);
        return label;
    };
    topLabel_ = make(0);
    centerLabel_ = make(rect.size.height);
    setContentOffset({0, 0});
}

void AnnouncementCellView::startTimer() {
    // Both initWithFrame and didMoveToWindow come here, so a running timer is left alone and a
    // second one can't double the pace. One that stopTimer has invalidated fails isValid and is
    // replaced.
    if (repeatingTimer_ && repeatingTimer_->isValid()) return;
    // Held weakly: the timer never keeps a discarded cell turning the shared group.
    std::weak_ptr<AnnouncementCellView> weak = std::static_pointer_cast<AnnouncementCellView>(shared_from_this());
    repeatingTimer_ = platform::Timer::scheduled(std::chrono::duration<double>(animationDuration_), true,
                                                 [weak](platform::Timer& timer) {
                                                     if (auto cell = weak.lock())
                                                         cell->automaticScrollView();
                                                     else
                                                         timer.invalidate();
                                                 });
}

void AnnouncementCellView::stopTimer() {
    if (repeatingTimer_) repeatingTimer_->invalidate();
}

void AnnouncementCellView::willMoveToWindow(platform::Window* newWindow) {
    // A null window means the cell is leaving the screen. didMoveToWindow starts a new timer when
    // it comes back.
    if (!newWindow) stopTimer();
}

void AnnouncementCellView::didMoveToWindow() {
    if (rotates_ && window()) startTimer();
}

int32_t AnnouncementCellView::currentIndex() const {
    if (!item_ || item_->sectionArray.empty()) return -1;
    const auto count = static_cast<int32_t>(item_->sectionArray.size());
    // A stored position outside the list reads as the first item without being corrected in the
    // group: with 3 items, `current` 5 gives 0.
    return item_->current >= 0 && item_->current < count ? item_->current : 0;
}

std::string AnnouncementCellView::textAt(int32_t i) const {
    auto a = announcementAt(item_.get(), i);
    return a && a->text ? *a->text : std::string();
}

std::string AnnouncementCellView::nextItemStringByIndex(int32_t i) const {
    if (!item_ || item_->sectionArray.empty()) return {};
    const auto count = static_cast<int32_t>(item_->sectionArray.size());
    // Wraps at the end: of 3 items, index 2 is followed by 0. With one item the next text is the
    // item's own.
    return textAt(i + 1 >= count ? 0 : i + 1);
}

// Runs on each draw of the row, so it refreshes the colours and re-reads both texts even when the
// group is the same object.
void AnnouncementCellView::drawViewWithData(const std::shared_ptr<SectionGroup>& group, bool pressed) {
    if (group != item_) item_ = group;
    topLabel_->setTextColor(announcementTextColor(pressed));
    centerLabel_->setTextColor(announcementTextColor(pressed));
    const int32_t current = currentIndex();
    topLabel_->setText(textAt(current));
    centerLabel_->setText(nextItemStringByIndex(current));
}

// Animates the offset from the first label to the second and leaves the change of data to the
// completion. Both closures hold the cell weakly, so a pending animation doesn't keep it alive,
// and the height is copied so that it can be read without the cell.
void AnnouncementCellView::automaticScrollView() {
    std::weak_ptr<AnnouncementCellView> weak = std::static_pointer_cast<AnnouncementCellView>(shared_from_this());
    const double height = frameHeight_;
    platform::View::animateWithDuration(
        kSlideSeconds,
        [weak, height] {
            if (auto cell = weak.lock()) cell->setContentOffset({0, height});
        },
        [weak](bool) {
            if (auto cell = weak.lock()) cell->scrollViewDidEndDecelerating();
        });
}

// Makes the finished slide permanent. With items A, B, C and `current` 0, the slide ends with B in
// view; then `current` becomes 1, the labels get B and C, and the offset returns to 0. The top
// label must hold B before the jump back, or the old text would flash up.
void AnnouncementCellView::scrollViewDidEndDecelerating() {
    if (!item_ || item_->sectionArray.empty()) return;
    const auto count = static_cast<int32_t>(item_->sectionArray.size());
    const int32_t current = currentIndex();
    item_->current = current + 1 >= count ? 0 : current + 1;
    topLabel_->setText(textAt(item_->current));
    centerLabel_->setText(nextItemStringByIndex(item_->current));
    setContentOffset({0, 0});
}

void AnnouncementCellView::startWebView() {
    auto announcement = announcementAt(item_.get(), currentIndex());
    if (!announcement) return;
    ypOpenLink(announcement->qxUrl);
    DialerUsageRecord::recordYellowPageValues(
        "EV_YELLOWPAGE_ANNOUNCEMENT_ITEM",
        platform::Value::Dictionary{{"action", platform::Value("selected")},
                                    {"text", platform::Value(announcement->text.value_or(""))}});
}

// None of the four touch handlers calls the scroll view's own handling; each passes the event on
// unchanged, so that the row sees a complete sequence from began to ended or cancelled.
void AnnouncementCellView::touchesBegan(const platform::TouchList& touches, const platform::Event& event) {
    if (auto next = nextResponder()) next->touchesBegan(touches, event);
}
void AnnouncementCellView::touchesMoved(const platform::TouchList& touches, const platform::Event& event) {
    if (auto next = nextResponder()) next->touchesMoved(touches, event);
}
void AnnouncementCellView::touchesEnded(const platform::TouchList& touches, const platform::Event& event) {
    if (auto next = nextResponder()) next->touchesEnded(touches, event);
}
void AnnouncementCellView::touchesCancelled(const platform::TouchList& touches, const platform::Event& event) {
    if (auto next = nextResponder()) next->touchesCancelled(touches, event);
}

std::shared_ptr<AnnouncementRowView> AnnouncementRowView::initWithFrame(const platform::Rect& frame,
                                                                        std::shared_ptr<SectionGroup> group) {
    auto row = std::make_shared<AnnouncementRowView>(frame);
    row->groupItem_ = group;
    row->iconHeight_ = frame.size.height / 3;
    // The text starts half a row height after the 10-point margin, while the icon is a third of
    // the height wide. At scale 1 and height 45 the icon spans 10 to 25 and the text starts at
    // 32.5.
    const double x = 10 * ypLayoutScale() + frame.size.height / 2;
    row->cellView_ = AnnouncementCellView::initWithFrame({x, 0, frame.size.width - x, frame.size.height}, group);
    row->addSubview(row->cellView_);
    row->setTag(kTag);
    row->drawView();
    return row;
}

// Stores the group and asks for a redraw; the cell receives it in drawRect, not here.
void AnnouncementRowView::resetWithAnnouncementData(std::shared_ptr<SectionGroup> group) {
    groupItem_ = std::move(group);
    setNeedsDisplay();
}

void AnnouncementRowView::doClick() { cellView_->startWebView(); }

void AnnouncementRowView::drawRect(const platform::Rect& rect) {
    YPUIView::drawRect(rect);
    if (auto* context = platform::GraphicsContext::current()) {
        context->setFillColor(platform::Color::whiteColor());
        context->fillRect(rect);
        icon_ = ZVDialerResourceManager::sharedManager().getImageByName(pressed() ? "announcement_highlight@2x.png"
                                                                                  : "announcement@2x.png");
        if (icon_)
            context->drawImage(
                *icon_, {10 * ypLayoutScale(), (bounds().size.height - iconHeight_) / 2, iconHeight_, iconHeight_});
    }
    // Stands outside the context check, so the labels are updated even when there is nothing to
    // paint on.
    cellView_->drawViewWithData(groupItem_, pressed());
}
