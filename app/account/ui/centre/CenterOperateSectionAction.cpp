/*
 * Keeps a stack of rows inside one panel and forwards per-type requests to the matching row. Rows
 * are appended at a provisional position, and adjustHeight then gives the visible ones their final
 * place and the panel its size, so it must run after rows are added, hidden or shown. The section
 * never lays itself out again on its own; CenterOperateManager does that, because a new height
 * also moves the sections below.
 */
#include "app/account/ui/centre/CenterOperateSectionAction.h"

#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/presentation/PelhamManager.h"
#include "app/presentation/PresentationSystem.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/ui/View.h"

namespace {

// Must equal kOperateHelp in CenterOperateManager.h. That header includes this section's header,
// so the value is repeated here instead of included.
constexpr int kHelpOperateType = 5;

platform::Color sectionStyleColor(const std::string& name) {
    return ZVDialerResourceManager::sharedManager().getUIColorFromNumberString(name);
}

}  // namespace

CenterOperateSectionAction::CenterOperateSectionAction(platform::View& host) {
    const double w = screenWidth();
    // Starts just high enough for a line; the height grows as rows are added.
    bgView_ = std::make_shared<platform::View>(platform::Rect{0, 0, w, 0.5});
    host.addSubview(bgView_);
    topLine_ = std::make_shared<platform::View>(platform::Rect{0, 0, w, 0.5});
    topLine_->setAutoresizingMask(platform::Autoresizing::FlexibleBottomMargin);
    bottomLine_ = std::make_shared<platform::View>(platform::Rect{0, bgView_->frame().size.height - 0.5, w, 0.5});
    bottomLine_->setAutoresizingMask(platform::Autoresizing::FlexibleTopMargin);
    bgView_->addSubview(topLine_);
    bgView_->addSubview(bottomLine_);
    // Colours the panel and lines, so it has to follow their creation; there are no rows to
    // recolour yet.
    setSkinChange();
}

// Appends the row at the panel's current bottom and counts hidden rows too. As the panel starts
// 0.5 high, the first rows land at 0.5 and 56.5 until adjustHeight moves the visible ones to 0 and
// 56.
void CenterOperateSectionAction::addOperateInfo(const CenterOperateInfo& info) {
    auto f = bgView_->frame();
    auto cell = CenterOperateCellAction::initWithHostView(
        *bgView_, {f.origin.x, f.size.height, f.size.width, CenterOperateCellAction::kRowHeight}, info);
    cell->setViewHidden(info.ifHidden);
    f.size.height += CenterOperateCellAction::kRowHeight;
    bgView_->setFrame(f);
    operateArray_.push_back(std::move(cell));
}

double CenterOperateSectionAction::getSectionHeight() const { return bgView_->frame().size.height; }

void CenterOperateSectionAction::clearHighlightState() {
    for (const auto& cell : operateArray_) cell->clearHighlightState();
}

void CenterOperateSectionAction::setOriginY(double y) {
    auto f = bgView_->frame();
    f.origin.y = y;
    bgView_->setFrame(f);
}

// Numbers only the visible rows. With four rows and the second hidden, the others go to 0, 56 and
// 112, the panel becomes 168 high and its bottom line sits at 167.5.
void CenterOperateSectionAction::adjustHeight() {
    int n = 0;
    CenterOperateCellAction* last = nullptr;
    for (const auto& cell : operateArray_) {
        if (cell->ifHidden()) continue;
        cell->setOriginY(n * CenterOperateCellAction::kRowHeight);
        // Restores the line of a row that was last in an earlier layout and may now have another
        // row below it.
        cell->setBottomLineHidden(false);
        ++n;
        last = cell.get();
    }
    auto f = bgView_->frame();
    f.size.height = n * CenterOperateCellAction::kRowHeight;
    bgView_->setFrame(f);
    bgView_->setHidden(n == 0);
    // The panel's lines follow its edges whatever its height.
    topLine_->setFrame({0, 0, f.size.width, 0.5});
    bottomLine_->setFrame({0, f.size.height - 0.5, f.size.width, 0.5});
    // The rows were added after the lines and would cover them.
    bgView_->bringSubviewToFront(topLine_.get());
    bgView_->bringSubviewToFront(bottomLine_.get());
    // The panel's own bottom line already closes the last visible row.
    if (last) last->setBottomLineHidden(true);
}

// The returned pointer is borrowed from operateArray_ and must not be kept; it is null when no row
// has the type.
CenterOperateCellAction* CenterOperateSectionAction::find(int type) const {
    for (const auto& cell : operateArray_)
        if (cell->type() == type) return cell.get();
    return nullptr;
}

// Only marks the row; the gap stays until adjustHeight runs.
void CenterOperateSectionAction::setOperateHidden(bool hidden, int type) {
    if (auto* cell = find(type)) cell->setViewHidden(hidden);
}

void CenterOperateSectionAction::setDotType(int dotType, int num, int type) {
    if (auto* cell = find(type)) cell->setDotType(dotType, num);
}

void CenterOperateSectionAction::setTitle(const std::string& title, int type) {
    if (auto* cell = find(type)) cell->setTitle(title);
}

void CenterOperateSectionAction::setSubTitle(const std::string& subtitle, int type) {
    if (auto* cell = find(type)) cell->setSubTitle(subtitle);
}

void CenterOperateSectionAction::setSubTitleAlpha(double alpha, int type) {
    if (auto* cell = find(type)) cell->setSubTitleAlpha(alpha);
}

void CenterOperateSectionAction::refreshPelhamPush() {
    for (const auto& cell : operateArray_) {
        if (cell->type() == kHelpOperateType) {
            const int count = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kUmfeedbackMessageCount);
            if (count > 0) cell->setDotType(kOperateDotNumber, count);
            // The help row takes its badge from the message count alone, so its guide point is not
            // asked for.
            continue;
        }
        auto presentation = PelhamManager::sharedPSInstance();
        // Without a presentation instance the type is -1, which, like 0, leaves the present badge
        // as it is.
        const int t = presentation ? presentation->getGuidePointType(cell->guidePointId()) : -1;
        if (t > 0) {
            // The library's type can be passed on unchanged because the badge kinds share its
            // numbering. The guide point is reported as shown only on this path.
            cell->setDotType(t, 0);
            presentation->getGuidePointShown(cell->guidePointId());
        }
    }
}

// An empty optional means there is no such row, which differs from a row whose id is an empty
// string.
std::optional<std::string> CenterOperateSectionAction::getGuidePointId(int type) const {
    if (auto* cell = find(type)) return cell->guidePointId();
    return std::nullopt;
}

void CenterOperateSectionAction::setSkinChange() {
    const auto line = sectionStyleColor("personal_center_headview_line_color");
    topLine_->setBackgroundColor(line);
    bottomLine_->setBackgroundColor(line);
    bgView_->setBackgroundColor(sectionStyleColor("generalSettingCell_Background_color"));
    for (const auto& cell : operateArray_) cell->setSkinChange();
}
