/*
 * Builds the skin settings page and keeps its two grids in step with the installed skins, the
 * online list and the running downloads. loadView creates every view once, and the tab handler
 * then switches between them through hidden flags. The grids are rebuilt from fresh lists rather
 * than patched, and item views report taps back through their delegates. Download progress comes
 * back as notifications, which are matched to a registered wrapper, then to an item by job
 * identity. isLocal_ and isEditing_ decide whether the Edit button and the delete buttons show, so
 * they must be set before the helpers that read them run.
 */
#include "app/uikit/skinpage/SkinSettingViewController.h"

#include <cmath>

#include "app/foundation/analytics/ZVAnalyticManager.h"
#include "app/net/download/NetworkDataDownloadWrapperManager.h"
#include "app/net/download/NetworkDataDownloaderWrapper.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/AppContext.h"
#include "app/uikit/controls/HeadTabBar.h"
#include "app/uikit/controls/HeaderBar.h"
#include "app/uikit/controls/ZVHeaderButton.h"
#include "app/uikit/skin/SkinHandler.h"
#include "app/uikit/skin/WithSkin.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "app/uikit/skin/ZVSkinInfo.h"
#include "app/uikit/skinpage/SkinDataDownloadJob.h"
#include "app/uikit/skinpage/WebSkinInfoProvider.h"
#include "platform/dispatch/Queue.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"

namespace {

// Both grids place their columns by this width, while each has its own row height.
constexpr double kLocalItemWidth = 145;
constexpr double kLocalRowHeight = 125;
constexpr double kRemoteRowHeight = 155;
constexpr const char* kReminderColorStyle = "RankEmptyReminderView_reminderLabelText_color";

// Column x of item i: the gap at the left, or two gaps and one item further.
double skinGridColumnX(size_t i) {
    // Three equal gaps share what two items leave free. On a screen 320 wide the gap is (320 -
    // 290) / 3 = 10, so even items start at x = 10 and odd ones at 20 + 145 = 165.
    const double gap = (screenWidth() - 2 * kLocalItemWidth) / 3;
    return i % 2 == 0 ? gap : 2 * gap + kLocalItemWidth;
}

// Collects the grid's direct subviews of one item type, skipping other views the scroll view may
// hold. The result is a separate list, so callers can remove items from the grid while looping
// over it. A grid that does not exist yet gives an empty list.
template <typename Item>
std::vector<std::shared_ptr<Item>> itemsIn(const std::shared_ptr<platform::ScrollView>& grid) {
    std::vector<std::shared_ptr<Item>> items;
    if (!grid) return items;
    for (const auto& v : grid->subviews())
        if (auto item = std::dynamic_pointer_cast<Item>(v)) items.push_back(item);
    return items;
}

// Both tabs use the same frame below the header, so only one grid may be visible at a time. The
// clear background lets the skinned background view show through.
std::shared_ptr<platform::ScrollView> makeSkinGrid() {
    auto grid = std::make_shared<platform::ScrollView>(
        platform::Rect{0, headerBarHeight(), screenWidth(), heightAdaptedToScreen(415)});
    grid->setShowsHorizontalScrollIndicator(false);
    grid->setShowsVerticalScrollIndicator(false);
    grid->setAlwaysBounceVertical(true);
    grid->setBackgroundColor(platform::Color::clearColor());
    return grid;
}

// The wrapper posting a download notification: only wrappers kept in the registry count.
std::shared_ptr<NetworkDataDownloaderWrapper> wrapperPosting(const void* object) {
    // The notification carries a bare pointer, so it is only compared with registered wrappers and
    // never dereferenced. The returned shared pointer then keeps the wrapper alive while the page
    // reads it.
    if (!object) return nullptr;
    for (const auto& id : NetworkDataDownloadWrapperManager::identities()) {
        auto wrapper = NetworkDataDownloadWrapperManager::downloaderForIdentity(id);
        if (wrapper && wrapper.get() == object) return wrapper;
    }
    return nullptr;
}

}  // namespace

// The skin handlers hang on the root view, so they are undone only when that view was loaded.
// self() cannot be used here, because shared_from_this throws once the last owner is gone.
SkinSettingViewController::~SkinSettingViewController() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (isViewLoaded()) {
        ZVDialerResourceManager::sharedManager().removeSkinHandlerForView(view().get());
        SkinHandler::removeRecursively(SkinHost(view()));
    }
}

// Needs the page to be owned by a shared_ptr already, otherwise shared_from_this throws
// std::bad_weak_ptr. For that reason delegates and observers are set up in loadView and later, not
// in the constructor.
std::shared_ptr<SkinSettingViewController> SkinSettingViewController::self() {
    return std::static_pointer_cast<SkinSettingViewController>(shared_from_this());
}

// Scales linearly: 0.5 becomes 0.475 and 1.0 becomes 0.95. The rest of the bar stays open until
// the completed status switches the button to use.
float SkinSettingViewController::downloadProgress95Discount(float fraction) {
    return static_cast<float>(0.95 * static_cast<double>(fraction));
}

// Subviews are added from back to front: background, grids, spinner and label, then the reload and
// empty views. The tab is selected near the end because its handler touches nearly all of them.
void SkinSettingViewController::loadView() {
    auto& rm = ZVDialerResourceManager::sharedManager();
    auto root = std::make_shared<platform::View>(platform::Rect{0, 0, screenWidth(), applicationFrameHeight()});
    setView(root);
    const SkinHost host(root);

    // The deficit moves the top edge up and is added to the height again, so the bottom edge stays
    // at screenHeight(). With an offset of 20 and a deficit of 10, y is 10 and the height is
    // screenHeight() - 10.
    backgroundView_ = std::make_shared<platform::View>(
        platform::Rect{0, headerBarTopOffset() - smallScreenHeightDeficit(), screenWidth(),
                       screenHeight() - headerBarTopOffset() + smallScreenHeightDeficit()});
    WithSkin::setSkinStyleWithHostForStyle(*backgroundView_, host, std::string("defaultBackground_color"));
    root->addSubview(backgroundView_);

    // Runs before viewDidLoad registers the download observers, so this page does not handle
    // notifications posted during these cancels.
    cancelRemoteDownloadingJobs();

    localScrollView_ = makeSkinGrid();
    root->addSubview(localScrollView_);
    remoteScrollView_ = makeSkinGrid();
    remoteScrollView_->setHidden(true);
    root->addSubview(remoteScrollView_);

    connectionActivityIndicatorView_ =
        std::make_shared<platform::ActivityIndicatorView>(platform::ActivityIndicatorStyle::White);
    connectionActivityIndicatorView_->setHidesWhenStopped(true);
    connectionActivityIndicatorView_->setFrame({(screenWidth() - 36) / 2, 145, 36, 36});
    root->addSubview(connectionActivityIndicatorView_);

    connectionStatusLabel_ = std::make_shared<platform::Label>(platform::Rect{0, 200, screenWidth(), 40});
    connectionStatusLabel_->setText(platform::L("Loading more themes..."));
    connectionStatusLabel_->setFont(platform::Font::systemFont(16));
    connectionStatusLabel_->setTextAlignment(platform::TextAlignment::Center);
    connectionStatusLabel_->setTextColor(rm.getUIColorFromNumberString(std::string(kReminderColorStyle)));
    connectionStatusLabel_->setBackgroundColor(platform::Color::clearColor());
    connectionStatusLabel_->setHidden(true);
    root->addSubview(connectionStatusLabel_);

    // The reload and empty views cover the same area as the grids, so the code that shows one of
    // them has to hide what it replaces.
    const platform::Rect stateFrame{0, headerBarHeight(), screenWidth(), heightAdaptedToScreen(415)};
    remoteSkinReloadView_ = RemoteSkinReloadView::initWithFrame(stateFrame);
    remoteSkinReloadView_->setHidden(true);
    remoteSkinReloadView_->setDelegate(self());
    root->addSubview(remoteSkinReloadView_);
    remoteSkinEmptyView_ = RemoteSkinEmptyView::initWithFrame(stateFrame);
    remoteSkinEmptyView_->setHidden(true);
    root->addSubview(remoteSkinEmptyView_);

    tabBar_ = HeadTabBar::initWithFrame({(screenWidth() - 184) / 2, headerBarTopOffset() + 7.5, 184, 30}, 2);
    tabBar_->setChangeSkinHeadTabBar(true);
    tabBar_->tabBarTitle({platform::L("More Themes"), platform::L("Theme")});
    WithSkin::setSkinStyleWithHostForStyle(*tabBar_, host, std::string("theme_headtabbar_style"));
    tabBar_->setDelegate(self());

    // The header button keeps its action and the page keeps the button, so a strong pointer here
    // would form a cycle and the page would never be destroyed.
    std::weak_ptr<SkinSettingViewController> weak = self();
    PageHeaderParts header;
    header.centre = tabBar_;
    header.onBack = [weak] {
        if (auto page = weak.lock()) page->gotoBack();
    };
    header.buttons = {{.frame = {screenWidth() - 55, 0, 50, 45},
                       .title = platform::L("Edit"),
                       .action =
                           [weak] {
                               if (auto page = weak.lock()) page->editDidClick();
                           },
                       .fontSize = 15}};
    // The header was given one button, so index 0 is Edit.
    editButton_ = installHeader(header).buttons[0];

    // Tab 0 is online and tab 1 installed, and a start page of -1 maps to tab 1. isLocal_ follows
    // the same rule: 1 and -1 give true, 0 gives false.
    tabBar_->clickTabIndex(startPage_ == -1 ? 1 : startPage_);
    isLocal_ = startPage_ != 0;

    platform::NotificationCenter::defaultCenter().addObserver<SkinSettingViewController>(
        self(), N_SKIN_DID_CHANGE, nullptr,
        [](SkinSettingViewController& page, const platform::Notification&) { page.changeSkin(); });
}

// loadData fills the installed grid even when the page opens online. The Edit button stays hidden
// in that case, because isLocal_ is already false by now.
void SkinSettingViewController::viewDidLoad() {
    loadData();
    ZVDialerResourceManager::sharedManager().addSkinHandlerForView(view());
    addSkinDownloaderObserver();
}

// The label's colour was set as a plain value in loadView, not bound to a skin style, so it has to
// be looked up again after each skin change.
void SkinSettingViewController::changeSkin() {
    connectionStatusLabel_->setTextColor(
        ZVDialerResourceManager::sharedManager().getUIColorFromNumberString(std::string(kReminderColorStyle)));
}

// Falls back to the application's navigation controller when the page has none of its own, and
// does nothing when neither exists.
void SkinSettingViewController::gotoBack() {
    auto nav = navigationController();
    if (!nav) nav = AppContext::get().navigationController();
    if (nav) nav->popViewController(true);
}

// Rebuilds the installed grid and always leaves editing mode. The same list feeds the grid and the
// Edit button, so both agree.
void SkinSettingViewController::loadData() {
    isEditing_ = false;
    auto skins = localUsableSkins();
    configureLocalScrollView(skins, false);
    resetLocalSkinEditButton(skins);
}

void SkinSettingViewController::onClickAtIndexBar(int index) {
    // isLocal_ has to be set before resetLocalSkinEditButton, which hides Edit whenever the flag
    // is false. A list load still running is not stopped here; its result checks which tab is
    // showing.
    if (index == 1) {
        isLocal_ = true;
        localScrollView_->setHidden(false);
        remoteScrollView_->setHidden(true);
        auto skins = localUsableSkins();
        configureLocalScrollView(skins, false);
        resetLocalSkinEditButton(skins);
        connectionStatusLabel_->setHidden(true);
        remoteSkinReloadView_->setHidden(true);
        remoteSkinEmptyView_->setHidden(true);
        connectionActivityIndicatorView_->stopAnimating();
    } else if (index == 0) {
        isLocal_ = false;
        if (editButton_) editButton_->setHidden(true);
        localScrollView_->setHidden(true);
        // A list already held is shown at once, filtered again because skins may have been
        // installed or removed since. configureRemoteScrollView then decides about the empty view.
        // Without a list, the fetch shows the spinner and the empty view is hidden, as nothing is
        // known yet.
        if (!onlineSkins_.empty()) {
            connectionStatusLabel_->setHidden(true);
            remoteSkinReloadView_->setHidden(true);
            remoteScrollView_->setHidden(false);
            configureRemoteScrollView(remoteDownloadableSkins());
        } else {
            fetchRemoteSkinListIfNecessary();
            remoteSkinEmptyView_->setHidden(true);
        }
    }
}

// Reloads the manager's list on each call, so skins just installed or deleted are taken into
// account. Null entries and skins below the minimum version are dropped, which lets callers
// dereference each entry.
SkinSettingViewController::SkinList SkinSettingViewController::localUsableSkins() {
    auto& rm = ZVDialerResourceManager::sharedManager();
    rm.loadAllSkinInfoList();
    SkinList usable;
    for (const auto& skin : rm.allSkinInfoList())
        if (skin && skin->version >= ZVDialerResourceManager::kMinimumSkinVersion) usable.push_back(skin);
    return usable;
}

std::vector<std::shared_ptr<LocalSkinItemView>> SkinSettingViewController::localItems() const {
    return itemsIn<LocalSkinItemView>(localScrollView_);
}

std::vector<std::shared_ptr<RemoteSkinItemView>> SkinSettingViewController::remoteItems() const {
    return itemsIn<RemoteSkinItemView>(remoteScrollView_);
}

// Replaces all items instead of updating them, so the grid always mirrors the list passed in.
// Pointers to former items no longer refer to anything on screen.
void SkinSettingViewController::configureLocalScrollView(const SkinList& skins, bool editing) {
    for (const auto& item : localItems()) item->removeFromSuperview();
    const std::string current = ZVDialerResourceManager::sharedManager().skinTheme();
    for (size_t i = 0; i < skins.size(); ++i) {
        auto item = LocalSkinItemView::initWithSkinInfo(skins[i]);
        // The checked flag is stored apart from the visible mark. Editing hides the mark, and
        // leaving it can bring the mark back without asking for the current theme again.
        item->setIsChecked(skins[i]->skinID == current);
        item->setShowsCheckedView(item->isChecked() && !editing);
        item->setShowsDeleteButton(editing && !skins[i]->isBuiltIn);
        const auto size = item->frame().size;
        // Integer division gives the row: items 2 and 3 both get row 1 and y = 125.
        item->setFrame(
            {skinGridColumnX(i), static_cast<double>(i / 2) * kLocalRowHeight, size.width + 10, size.height + 10});
        item->setDelegate(self());
        localScrollView_->addSubview(item);
    }
    // Dividing by 2.0 and rounding up counts a half-filled last row. Five skins give ceil(2.5) = 3
    // rows, a height of 375.
    localScrollView_->setContentSize({screenWidth(), std::ceil(skins.size() / 2.0) * kLocalRowHeight});
}

// Switches the existing items in place, without rebuilding the grid. It also serves to end editing
// from code, so it must be called only when the mode should flip.
void SkinSettingViewController::editDidClick() {
    isEditing_ = !isEditing_;
    editButton_->setTitle(platform::L(isEditing_ ? "Done" : "Edit"), platform::ControlState::Normal);
    updateLocalScrollViewDeleteButtonVisibility();
}

// Built-in skins never get a delete button. The check mark and the editing mode exclude each
// other, so the current skin loses its mark until editing ends.
void SkinSettingViewController::updateLocalScrollViewDeleteButtonVisibility() {
    for (const auto& item : localItems()) {
        const bool builtIn = item->skinInfo() && item->skinInfo()->isBuiltIn;
        item->setShowsDeleteButton(isEditing_ && !builtIn);
        item->setShowsCheckedView(item->isChecked() && !isEditing_);
    }
}

// Answers false on the online tab whatever the list holds, which is how the callers keep Edit
// hidden there.
bool SkinSettingViewController::uninstallableLocalSkinExisting(const SkinList& skins) const {
    if (!isLocal_) return false;
    for (const auto& skin : skins)
        if (!skin->isBuiltIn) return true;
    return false;
}

// Clears the editing flag without touching the items, so the grid must have been built with
// editing off just before, as both callers do.
void SkinSettingViewController::resetLocalSkinEditButton(const SkinList& skins) {
    if (!editButton_) return;
    editButton_->setTitle(platform::L("Edit"), platform::ControlState::Normal);
    isEditing_ = false;
    editButton_->setHidden(!uninstallableLocalSkinExisting(skins));
}

// Keeps editing on while a downloaded skin remains, so several can be deleted in a row. When the
// last one is gone, editDidClick flips the mode back and restores the title and check marks.
void SkinSettingViewController::resetLocalSkinEditStateInEditingMode(const SkinList& skins) {
    const bool removable = uninstallableLocalSkinExisting(skins);
    if (!removable && isEditing_) editDidClick();
    if (editButton_) editButton_->setHidden(!removable);
}

// Offers a skin when it is not installed or when the installed copy is expired. A current
// installed skin therefore drops out the next time the grid is built.
SkinSettingViewController::SkinList SkinSettingViewController::remoteDownloadableSkins() {
    auto& rm = ZVDialerResourceManager::sharedManager();
    SkinList offered;
    for (const auto& skin : onlineSkins_)
        if (!rm.isSkinExisting(skin->skinID) || rm.isSkinExpired(skin->skinID)) offered.push_back(skin);
    return offered;
}

void SkinSettingViewController::configureRemoteScrollView(const SkinList& skins) {
    for (const auto& item : remoteItems()) item->removeFromSuperview();
    // With nothing to offer, the empty view takes over and the content size is left as it was.
    if (skins.empty()) {
        remoteSkinEmptyView_->setHidden(false);
        return;
    }
    remoteSkinEmptyView_->setHidden(true);
    for (size_t i = 0; i < skins.size(); ++i) {
        auto item = RemoteSkinItemView::initWithSkinInfo(skins[i]);
        const auto size = item->frame().size;
        item->setFrame(
            {skinGridColumnX(i), static_cast<double>(i / 2) * kRemoteRowHeight + 10, size.width, size.height});
        item->setDelegate(self());
        auto wrapper =
            NetworkDataDownloadWrapperManager::downloaderForIdentity(SkinDataDownloadJob::identityForSkin(*skins[i]));
        // A new item knows nothing of a download already receiving data, so its button and
        // progress are restored from the wrapper. Without this, switching tabs would lose the
        // cancel button.
        if (wrapper && wrapper->downloadStatus() == kDownloadReceiving) {
            item->setButtonStatus(RemoteSkinItemView::kCancel);
            item->setDownloadProgress(downloadProgress95Discount(wrapper->downloadPercent()));
        }
        remoteScrollView_->addSubview(item);
    }
    // Item 2 starts at y = 155 + 10 = 165, and five skins need 3 rows, a height of 465.
    remoteScrollView_->setContentSize({screenWidth(), std::ceil(skins.size() / 2.0) * kRemoteRowHeight});
}

void SkinSettingViewController::removeLocalScrollViewDelegates() {
    for (const auto& item : localItems()) item->setDelegate({});
}

// Taps are ignored while editing. The delegates are detached first so that another tap cannot
// start a second change midway. The item may be destroyed once the grid is rebuilt, so its skin id
// is read before that. The closing loadData builds items with delegates again.
void SkinSettingViewController::localSkinItemViewDidClick(LocalSkinItemView& item) {
    if (isEditing_ || !item.skinInfo()) return;
    removeLocalScrollViewDelegates();
    ZVDialerResourceManager::sharedManager().setSkinTheme(item.skinInfo()->skinID);
    platform::NotificationCenter::defaultCenter().post(N_SKIN_SHOULD_CHANGE);
    configureLocalScrollView(localUsableSkins(), false);
    removeLocalScrollViewDelegates();
    loadData();
}

// The captured pointers keep both the item and the page alive until the delayed deletion has run,
// even if the page is popped meanwhile. The counter goes up here and down in
// deleteSkinAfterAnimation, once for each tap.
void SkinSettingViewController::localSkinItemViewDeleteButtonDidClick(LocalSkinItemView& item) {
    auto held = std::static_pointer_cast<LocalSkinItemView>(item.shared_from_this());
    held->setTransform(platform::AffineTransform::identity());
    platform::View::animateWithDuration(0.25,
                                        [held] { held->setTransform(platform::AffineTransform::scale(0.001, 0.001)); });
    ++localAnimationOngoingCount_;
    auto page = self();
    platform::Queue::main()->after(std::chrono::milliseconds(10),
                                   [page, held] { page->deleteSkinAfterAnimation(held); });
}

void SkinSettingViewController::deleteSkinAfterAnimation(const std::shared_ptr<LocalSkinItemView>& item) {
    // Counted down before the early return, so a deletion that is dropped still balances its tap.
    // It is dropped when editing ended during the delay or the skin is built in.
    --localAnimationOngoingCount_;
    const auto& skin = item->skinInfo();
    if (!isEditing_ || !skin || skin->isBuiltIn) return;
    // Only a folder directly inside "Skin" is ever removed; a failure is ignored.
    (void)SkinDataDownloadJob::removeSkinFolder(skin->skinDir);  // best effort: the list shows what is left
    auto& rm = ZVDialerResourceManager::sharedManager();
    // The skin in use has just been deleted, so the page falls back to the default one and
    // announces the change.
    if (skin->skinID == rm.skinTheme()) {
        rm.setSkinTheme(DEFAULT_SKIN_ID);
        platform::NotificationCenter::defaultCenter().post(N_SKIN_SHOULD_CHANGE);
    }
    // Only the last pending deletion rebuilds the grid. With two taps pending, the first call
    // leaves the count at 1 and skips this, and the second reaches 0 and shows both results.
    if (localAnimationOngoingCount_ == 0) {
        auto skins = localUsableSkins();
        configureLocalScrollView(skins, true);
        resetLocalSkinEditStateInEditingMode(skins);
    }
}

// Shows the loading state on every call but starts at most one load at a time. Leaving the tab and
// coming back during a load just restarts the spinner and waits for the same result.
void SkinSettingViewController::fetchRemoteSkinListIfNecessary() {
    remoteScrollView_->setHidden(true);
    connectionStatusLabel_->setHidden(false);
    remoteSkinReloadView_->setHidden(true);
    connectionActivityIndicatorView_->startAnimating();
    if (isLoadingRemoteSkinInfos_) return;
    isLoadingRemoteSkinInfos_ = true;
    loadWebSkinInfo();
}

void SkinSettingViewController::loadWebSkinInfo() {
    // A weak pointer lets the page go away during the load; the late result is then discarded.
    std::weak_ptr<SkinSettingViewController> weak = self();
    WebSkinInfoProvider::fetchOnlineSkinInfos([weak](std::vector<std::shared_ptr<ZVSkinInfo>> skins) {
        auto page = weak.lock();
        if (!page) return;
        // An empty result does not overwrite a list held already, so the load counts as failed
        // only when there is no list at all.
        if (!skins.empty()) page->onlineSkins_ = std::move(skins);
        page->notifyLoadDataFinishedSucceed(!page->onlineSkins_.empty());
    });
}

void SkinSettingViewController::notifyLoadDataFinishedSucceed(bool succeeded) {
    connectionActivityIndicatorView_->stopAnimating();
    connectionStatusLabel_->setHidden(true);
    // The user may have changed tabs during the load, so the hidden installed grid tells whether
    // the online tab is showing. If it is not, the list is merely kept for the next visit, and
    // after a failure that visit loads again.
    const bool onlineShowing = localScrollView_->isHidden();
    if (succeeded) {
        if (onlineShowing) {
            remoteScrollView_->setHidden(false);
            // Cancelled before the grid is built, because building it reads each wrapper's status
            // to choose the button.
            cancelRemoteDownloadingJobs();
            configureRemoteScrollView(remoteDownloadableSkins());
        }
    } else {
        remoteSkinEmptyView_->setHidden(true);
        remoteScrollView_->setHidden(true);
        if (onlineShowing) remoteSkinReloadView_->setHidden(false);
    }
    // Cleared on success and failure alike; otherwise the reload view could never start another
    // load.
    isLoadingRemoteSkinInfos_ = false;
}

void SkinSettingViewController::remoteSkinReloadViewClicked(RemoteSkinReloadView&) { fetchRemoteSkinListIfNecessary(); }

void SkinSettingViewController::cancelRemoteDownloadingJobs() {
    const std::string prefix = SkinDataDownloadJob::kIdentityPrefix;
    for (const auto& id : NetworkDataDownloadWrapperManager::identities()) {
        // rfind with position 0 can match only at the start, so this is a prefix test: "SKIN_7"
        // passes and "MY_SKIN_7" does not. Other downloads in the shared registry keep running.
        if (id.rfind(prefix, 0) != 0) continue;
        if (auto wrapper = NetworkDataDownloadWrapperManager::downloaderForIdentity(id)) wrapper->cancelDownload();
    }
}

// The button's state selects the action: download, cancel or use. The skin is held by a pointer of
// its own, so it does not depend on the item view staying alive.
void SkinSettingViewController::remoteSkinItemViewButtonDidClick(RemoteSkinItemView& item) {
    auto skin = item.skinInfo();
    if (!skin) return;
    switch (item.buttonStatus()) {
    case RemoteSkinItemView::kDownload: remoteSkinDownloadClickedWithInfo(skin); break;
    case RemoteSkinItemView::kCancel: remoteSkinCancelClickedWithInfo(skin); break;
    case RemoteSkinItemView::kUse: remoteSkinUseClickedWithInfo(skin); break;
    default: break;
    }
}

// The old folder is removed before the download starts, so it cannot delete what the new package
// installs.
void SkinSettingViewController::remoteSkinDownloadClickedWithInfo(const std::shared_ptr<ZVSkinInfo>& skin) {
    // An installed, expired copy goes first; only a folder directly inside "Skin".
    (void)SkinDataDownloadJob::removeSkinFolder(skin->skinDir);  // best effort: the list shows what is left
    auto wrapper = NetworkDataDownloadWrapperManager::downloaderForJob(SkinDataDownloadJob::initWithSkin(skin));
    auto analytics = ZVAnalyticManager::sharedManager();
    analytics->logEvent("EV_THEME_CLICK_DOWNLOAD");
    analytics->logEventAttributes("EV_THEME_CLICK_DOWNLOAD", {{"THEME_NAME", platform::Value(skin->name)}});
    if (!wrapper) return;
    const int status = wrapper->downloadStatus();
    // A wrapper in another state is not started a second time; the item only takes over its
    // progress.
    if (status == kDownloadIdle || status == kDownloadFailed)
        (void)wrapper->download();  // the outcome arrives as notifications
    if (auto item = remoteSkinViewByRemoteSkinId(skin->skinID)) {
        item->setButtonStatus(RemoteSkinItemView::kCancel);
        item->setDownloadProgress(downloadProgress95Discount(wrapper->downloadPercent()));
    }
}

// The button returns to download at once instead of waiting for a notification, and it does so
// even when no wrapper is registered any more.
void SkinSettingViewController::remoteSkinCancelClickedWithInfo(const std::shared_ptr<ZVSkinInfo>& skin) {
    if (auto wrapper =
            NetworkDataDownloadWrapperManager::downloaderForIdentity(SkinDataDownloadJob::identityForSkin(*skin)))
        wrapper->cancelDownload();
    if (auto item = remoteSkinViewByRemoteSkinId(skin->skinID)) item->setButtonStatus(RemoteSkinItemView::kDownload);
}

// The skin list is reloaded before the theme is set, so that the manager knows a package installed
// moments ago. loadData then moves the check mark in the installed grid, and Edit is hidden
// because this tap comes from the online tab.
void SkinSettingViewController::remoteSkinUseClickedWithInfo(const std::shared_ptr<ZVSkinInfo>& skin) {
    auto& rm = ZVDialerResourceManager::sharedManager();
    rm.loadAllSkinInfoList();
    rm.setSkinTheme(skin->skinID);
    platform::NotificationCenter::defaultCenter().post(N_SKIN_SHOULD_CHANGE);
    loadData();
    if (editButton_) editButton_->setHidden(true);
}

// Returns null when the skin has no item in the current grid, for instance after a rebuild dropped
// it, so callers check the result.
std::shared_ptr<RemoteSkinItemView> SkinSettingViewController::remoteSkinViewByRemoteSkinId(
    const std::string& skinId) const {
    for (const auto& item : remoteItems())
        if (item->skinInfo() && item->skinInfo()->skinID == skinId) return item;
    return nullptr;
}

// Builds the identity from each item's skin and compares it, so the id of a download that is not a
// skin finds nothing.
std::shared_ptr<RemoteSkinItemView> SkinSettingViewController::remoteSkinViewByDownloadJobId(
    const std::string& jobId) const {
    for (const auto& item : remoteItems())
        if (item->skinInfo() && SkinDataDownloadJob::identityForSkin(*item->skinInfo()) == jobId) return item;
    return nullptr;
}

// One handler serves all three notifications, since it reads the state from the wrapper and not
// from the notification's name.
void SkinSettingViewController::addSkinDownloaderObserver() {
    auto& center = platform::NotificationCenter::defaultCenter();
    for (const char* name : {N_DOWNLOAD_DATA_SUCCESS, N_DOWNLOAD_DATA_FAIL, N_DOWNLOAD_DATA_PROGRESS})
        center.addObserver<SkinSettingViewController>(
            self(), name, nullptr, [](SkinSettingViewController& page, const platform::Notification& n) {
                page.skinDownloaderStatusChanged(n);
            });
}

void SkinSettingViewController::skinDownloaderStatusChanged(const platform::Notification& notification) {
    // Posts from another thread are repeated on the main thread. The caller waits, which keeps the
    // captured reference valid; it must not hold a lock the main thread needs, or both would
    // block.
    if (!platform::isMainThread()) {
        platform::runOnMainAndWait([this, &notification] { skinDownloaderStatusChanged(notification); });
        return;
    }
    if (auto wrapper = wrapperPosting(notification.object)) updateUIByDownloaderStatus(*wrapper);
}

// The item can be missing, so each case checks it. Repeated calls with the same status are
// harmless, as they set the same button again.
void SkinSettingViewController::updateUIByDownloaderStatus(const NetworkDataDownloaderWrapper& wrapper) {
    auto item = remoteSkinViewByDownloadJobId(wrapper.wapperID());
    switch (wrapper.downloadStatus()) {
    case kDownloadIdle:
    case kDownloadFailed:
        if (item) item->setButtonStatus(RemoteSkinItemView::kDownload);
        break;
    case kDownloadConnecting:
    case kDownloadReceiving:
        if (item) {
            item->setButtonStatus(RemoteSkinItemView::kCancel);
            item->setDownloadProgressAnimated(downloadProgress95Discount(wrapper.downloadPercent()));
        }
        break;
    case kDownloadCompleted:
        if (item) item->setButtonStatus(RemoteSkinItemView::kUse);
        // The finished skin can be deleted, so Edit appears if the installed tab is showing. The
        // visible grid is rebuilt in the current editing mode, so a download ending midway does
        // not throw the user out of it.
        if (isLocal_ && editButton_) editButton_->setHidden(false);
        if (!localScrollView_->isHidden()) configureLocalScrollView(localUsableSkins(), isEditing_);
        break;
    default: break;
    }
}
