/*
 * Shows the gesture switch and, below it, saved gestures on sideways-scrolling pages. The
 * controller builds its fixed controls in viewDidLoad(), then on each appearance reads the gesture
 * list and replaces the grid, so a change made on another screen shows on return. The grid reads
 * the same shared library itself and builds one page view per nine slots. Edit mode is held twice,
 * in the controller and in the grid, and the two must agree, because a grid that rebuilds itself
 * after a deletion uses its own flag.
 */
#include "app/gesture/ui/pages/GestureSettingsViewController.h"

#include <algorithm>
#include <cmath>

#include "app/gesture/Gesture.h"
#include "app/gesture/GestureModel.h"
#include "app/gesture/GestureRecognizer.h"
#include "app/gesture/ui/pages/GesturePageNotifications.h"
#include "app/gesture/ui/pages/GestureSinglePageView.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/AppContext.h"
#include "app/uikit/controls/HeaderBar.h"
#include "app/uikit/controls/ZVHeaderButton.h"
#include "app/uikit/controls/ZVPageController.h"
#include "app/uikit/skin/WithSkin.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Switch.h"

namespace {

// The fallback applies when the resource manager has no colour for the style.
platform::Color skinColor(const char* style, platform::Color fallback) {
    return ZVDialerResourceManager::getColorForStyle(style).value_or(fallback);
}

}  // namespace

// ---- the grid

std::shared_ptr<GestureScrollView> GestureScrollView::initWithFrameIsEditWithCurrentPage(const platform::Rect& frame,
                                                                                         bool isEdit, int currentPage) {
    // The grid must already be owned by a shared_ptr when loadScrollView() runs, since that calls
    // shared_from_this(). The page and edit flag are stored first because the build reads them.
    auto grid = std::make_shared<GestureScrollView>(frame);
    grid->currentPage_ = currentPage;
    grid->scrollViewFrame_ = frame;
    grid->isEdit_ = isEdit;
    grid->loadScrollView();
    return grid;
}

// Can run again on a live grid: a page view calls it after a deletion that affects other pages.
// The local shared_ptr keeps the grid alive until the rebuild is done.
void GestureScrollView::loadScrollView() {
    auto keep = shared_from_this();
    gestureCustomList_ = GestureModel::getShareInstance()->mGestureRecognier()->getGestureList();
    // The add tile takes one slot, so n gestures need n + 1 slots, and n / 9 + 1 is that number of
    // pages rounded up. With 8 gestures the slots fill one page exactly; with 9 there are two
    // pages. The result is at least 1, which keeps the clamp below valid for an empty library.
    pageNumber_ = int(gestureCustomList_.size()) / GestureSinglePageView::kTilesPerPage + 1;
    currentPage_ = std::clamp(currentPage_, 0, pageNumber_ - 1);
    // On a rebuild the previous views are still attached and would otherwise stay beneath the new
    // ones.
    if (scrollView_) scrollView_->removeFromSuperview();
    if (pageController_) pageController_->removeFromSuperview();

    const double width = screenWidth();
    scrollView_ = std::make_shared<platform::ScrollView>(platform::Rect{0, 0, width, screenHeight() - 90});
    WithSkin::setSkinStyleWithHostForStyle(*scrollView_, SkinHost(scrollView_), std::string("NO_STYLE"));
    scrollView_->setScrollEnabled(pageNumber_ > 1);
    scrollView_->setPagingEnabled(true);
    // One scroll view width per page: three pages at a width of 320 give a content width of 960.
    scrollView_->setContentSize({scrollView_->bounds().size.width * pageNumber_, scrollView_->bounds().size.height});
    scrollView_->setShowsHorizontalScrollIndicator(true);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setScrollsToTop(false);
    scrollView_->setBounces(false);
    // The grid owns the scroll view, so the delegate is handed over as a weak pointer and the two
    // do not keep each other alive.
    scrollView_->setDelegate(
        std::weak_ptr<platform::ScrollViewDelegate>(std::static_pointer_cast<GestureScrollView>(shared_from_this())));
    addSubview(scrollView_);

    pageController_ = std::make_shared<ZVPageController>(platform::Rect{0, heightAdaptedToScreen(350), width, 23});
    pageController_->setNumberOfPages(pageNumber_);
    WithSkin::setSkinStyleWithHostForStyle(*pageController_, SkinHost(scrollView_), std::string("pageControl_style"));
    pageController_->setCurrentPage(currentPage_);
    // The page control belongs to the grid; a shared pointer captured in its action would form a
    // cycle, and neither would be freed.
    std::weak_ptr<GestureScrollView> weak = std::static_pointer_cast<GestureScrollView>(shared_from_this());
    pageController_->addAction(
        [weak](platform::Control&, const platform::Event*) {
            if (auto self = weak.lock()) self->changePage();
        },
        platform::ControlEvents::ValueChanged);
    pageController_->setHidden(pageNumber_ == 1);
    addSubview(pageController_);

    // Returns to the page that was showing before the rebuild, or to the last page if that one no
    // longer exists.
    scrollView_->setContentOffset({scrollView_->bounds().size.width * currentPage_, 0}, true);
    loadScrollPersonViews();
}

void GestureScrollView::loadScrollPersonViews() {
    for (int page = 0; page < pageNumber_; ++page) loadIndexPage(page);
}

void GestureScrollView::loadIndexPage(int page) {
    const auto size = scrollView_->bounds().size;
    // The scroll view is as wide as the screen, so page k starts at k widths, exactly where paging
    // comes to rest.
    auto view = GestureSinglePageView::initWithPageNumberFrameEditMode(
        page, {screenWidth() * page, 0, size.width, size.height}, isEdit_);
    // The page needs its grid to ask for a full rebuild after a deletion. It keeps the pointer
    // weakly, because the grid already owns the page through the scroll view.
    view->setParentView(std::static_pointer_cast<GestureScrollView>(shared_from_this()));
    scrollView_->addSubview(view);
}

// Changes the tiles in place without rebuilding them. The cast passes over subviews of the scroll
// view that are not pages. The grid's own edit flag is not touched here, so a caller sets it as
// well.
void GestureScrollView::setDeleteBtn(bool show) {
    for (const auto& sub : scrollView_->subviews())
        if (auto page = std::dynamic_pointer_cast<GestureSinglePageView>(sub)) {
            if (show)
                page->addDeleteBtn();
            else
                page->hideDeleteBtn();
        }
}

// A tap on the page control moves the scroll view; currentPage_ then follows from
// scrollViewDidScroll(). At a width of 320, page 2 gives an offset of 640.
void GestureScrollView::changePage() {
    scrollView_->setContentOffset({scrollView_->bounds().size.width * pageController_->currentPage(), 0}, true);
}

// Counts from the list copied by the last loadScrollView(), without reading the library again, and
// leaves the page views as they are.
void GestureScrollView::pageNumberChange() {
    pageNumber_ = int(gestureCustomList_.size()) / GestureSinglePageView::kTilesPerPage + 1;
    pageController_->setNumberOfPages(pageNumber_);
    scrollView_->setContentSize({scrollView_->bounds().size.width * pageNumber_, scrollView_->bounds().size.height});
}

void GestureScrollView::scrollViewDidScroll(platform::ScrollView& scrollView) {
    const double w = scrollView.bounds().size.width;
    if (w <= 0) return;
    // Rounds to the nearest page, changing over at the halfway point. At a width of 320, an offset
    // of 150 gives floor(-10 / 320) + 1 = 0, and an offset of 170 gives floor(10 / 320) + 1 = 1.
    const int page = int(std::floor((scrollView.contentOffset().x - w / 2) / w)) + 1;
    if (page == currentPage_) return;
    currentPage_ = page;
    if (pageController_) pageController_->setCurrentPage(page);
}

// ---- the page

GestureSettingsViewController::GestureSettingsViewController() { setHeaderTitle(platform::L("Gesture dialing")); }

// Ends the observation that viewDidLoad() starts.
GestureSettingsViewController::~GestureSettingsViewController() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// Creates the edit button, the model pointer and the switch, which loadData() and loadGrid() use
// without null checks, so it has to run before them. The grid itself is left to viewWillAppear().
void GestureSettingsViewController::viewDidLoad() {
    FennickViewController::viewDidLoad();
    const double offset = headerBarTopOffset();
    const double width = screenWidth();
    auto background = std::make_shared<platform::View>(view()->bounds());
    background->setBackgroundColor(skinColor("defaultBackground_color", platform::Color::whiteColor()));
    view()->insertSubviewBelowSubview(background, headerBar().get());

    // Shared by the button and switch actions below. The page owns both controls, so a strong
    // capture would keep the page alive for good.
    std::weak_ptr<GestureSettingsViewController> weak =
        std::static_pointer_cast<GestureSettingsViewController>(shared_from_this());
    editButton_ = PageHeader::button(SkinHost(this), {.frame = {width - 55, 0, 50, 45},
                                                      .title = platform::L("Edit"),
                                                      .action =
                                                          [weak] {
                                                              if (auto self = weak.lock()) self->editGestureSettings();
                                                          },
                                                      .fontSize = 15});
    headerBar()->addSubview(editButton_);

    isEditMode_ = false;
    gestureModel_ = GestureModel::getShareInstance();

    auto text = std::make_shared<platform::Label>(platform::Rect{20, offset + 54, 190, 30});
    text->setText(platform::L("switch text"));
    text->setFont(platform::Font::systemFont(17));
    text->setTextColor(
        skinColor("GestureEditViewController_addGestureButtonText_color", platform::Color::darkGrayColor()));
    text->setAdjustsFontSizeToFitWidth(true);
    text->setBackgroundColor(platform::Color::clearColor());
    view()->addSubview(text);
    auto line = std::make_shared<platform::View>(platform::Rect{10, offset + 90, width - 20, 1});
    line->setBackgroundColor(skinColor("GestureSettingSwitchLine_color", platform::Color::white(0.85)));
    view()->addSubview(line);
    switch_ = std::make_shared<platform::Switch>(
        platform::Rect{width - (systemMajorVersion() >= 7 ? 64 : 90), offset + 52, 51, 31});
    // The stored state is put in before the action is attached, so setting up the page does not
    // run setSwitch().
    switch_->setOn(gestureModel_->isOpenSwitchGesture());
    switch_->addAction(
        [weak](platform::Control&, const platform::Event*) {
            if (auto self = weak.lock()) self->setSwitch();
        },
        platform::ControlEvents::ValueChanged);
    view()->addSubview(switch_);

    // A page view posts this once the last gesture has been deleted.
    platform::NotificationCenter::defaultCenter().addObserver<GestureSettingsViewController>(
        weak.lock(), N_GESTURE_NOGESTURE, nullptr,
        [](GestureSettingsViewController& page, const platform::Notification&) { page.noGesture(); });
}

void GestureSettingsViewController::viewWillAppear(bool animated) {
    FennickViewController::viewWillAppear(animated);
    // loadData() comes first because it may end edit mode, and loadGrid() passes that flag on to
    // the new grid.
    loadData();
    loadGrid();
}

void GestureSettingsViewController::gotoBack() {
    if (auto navigation = navigationController()) navigation->popViewController(true);
}

void GestureSettingsViewController::setEditTitle() {
    editButton_->setTitle(platform::L(isEditMode_ ? "Done" : "Edit"), platform::ControlState::Normal);
}

// Refreshes the page's copy of the list and the edit button, which shows while the switch is on
// and there is something to delete. An empty list also ends edit mode, so the title does not stay
// at "Done".
void GestureSettingsViewController::loadData() {
    gestureCustomList_ = gestureModel_->mGestureRecognier()->getGestureList();
    if (!gestureCustomList_.empty()) {
        editButton_->setHidden(!switch_->isOn());
    } else {
        editButton_->setHidden(true);
        isEditMode_ = false;
        setEditTitle();
    }
}

void GestureSettingsViewController::loadGrid() {
    // The old grid's page is carried over to the new one, which clamps it if there are now fewer
    // pages.
    const int page = showArea_ ? showArea_->currentPage() : 0;
    if (showArea_) showArea_->removeFromSuperview();
    showArea_ = GestureScrollView::initWithFrameIsEditWithCurrentPage(
        {0, headerBarTopOffset() + 90, screenWidth(), screenHeight() - 90}, isEditMode_, page);
    // The grid is built even while the switch is off, so setSwitch() just has to show or hide it.
    showArea_->setHidden(!switch_->isOn());
    view()->addSubview(showArea_);
}

void GestureSettingsViewController::setSwitch() {
    loadData();
    const bool on = switch_->isOn();
    // Stored before the notification at the end, because its receivers read the setting.
    gestureModel_->setIsOpenSwitchGesture(on);
    editButton_->setHidden(!(on && !gestureCustomList_.empty()));
    // Switching off also ends edit mode, so the tiles come back without delete buttons when the
    // switch is turned on again.
    if (!on && isEditMode_) {
        isEditMode_ = false;
        setEditTitle();
        updateLocalScrollViewDeleteButtonVisibility();
    }
    if (showArea_) showArea_->setHidden(!on);
    // On posts CLOSE and off posts OPEN; receivers read the setting itself.
    platform::NotificationCenter::defaultCenter().post(on ? kGestureSwitchedOnNotice : kGestureSwitchedOffNotice);
}

void GestureSettingsViewController::editGestureSettings() {
    if (!switch_->isOn()) {
        isEditMode_ = false;
        setEditTitle();
        editButton_->setHidden(true);
        return;
    }
    // Asks the library instead of gestureCustomList_, because page views delete gestures without
    // updating the controller's copy.
    if (!gestureModel_->mGestureRecognier()->getGestureList().empty()) {
        isEditMode_ = !isEditMode_;
        setEditTitle();
        updateLocalScrollViewDeleteButtonVisibility();
        return;
    }
    // Nothing is left to edit: leave the mode, hide the button and build a grid that holds just
    // the add tile.
    isEditMode_ = false;
    setEditTitle();
    editButton_->setHidden(true);
    loadGrid();
}

void GestureSettingsViewController::updateLocalScrollViewDeleteButtonVisibility() {
    for (const auto& sub : view()->subviews())
        if (auto grid = std::dynamic_pointer_cast<GestureScrollView>(sub)) {
            // The flag decides how pages built later look, and the call after it changes the tiles
            // already there. Without the flag, a later rebuild inside the grid would use the old
            // mode.
            grid->setIsEdit(isEditMode_);
            grid->setDeleteBtn(isEditMode_);
        }
}

// Edit mode is cleared before loadGrid(), which would otherwise build the new add tile in its
// disabled look.
void GestureSettingsViewController::noGesture() {
    isEditMode_ = false;
    setEditTitle();
    editButton_->setHidden(true);
    loadGrid();
}
