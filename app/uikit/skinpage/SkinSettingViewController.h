/*
 * Declares the page controller that ties the tab bar, the installed grid and the online grid
 * together. It is its own delegate for the tab bar, the items and the reload view, so each tap
 * arrives in one of the overrides and goes on to a private helper. loadView must have run before
 * those handlers, because they use the views without checking most of them. The private flags
 * record which tab is active, whether editing is on and whether a list load is running.
 */
#pragma once
// The skin settings page. Two tabs in its header: "More Themes" (the skins the skin
// server offers: download with progress, cancel, use) and "Theme" (the installed skins:
// a tap applies one; in editing mode downloaded skins are deleted). Opening the page
// cancels running skin downloads; leaving it does not. A non-empty online list is not
// loaded again while the page lives. Main thread, except the list load.
#include <memory>
#include <string>
#include <vector>

#include "app/uikit/controls/BaseTabBar.h"
#include "app/uikit/skinpage/LocalSkinItemView.h"
#include "app/uikit/skinpage/RemoteSkinItemView.h"
#include "app/uikit/skinpage/RemoteSkinReloadView.h"
#include "platform/foundation/NotificationCenter.h"
#include "app/uikit/pages/FennickViewController.h"

namespace platform {
// These types are held only through shared_ptr or passed by reference here, so forward
// declarations are enough.
class ActivityIndicatorView;
class Label;
class ScrollView;
}  // namespace platform

class HeadTabBar;
class HeaderBar;
class NetworkDataDownloaderWrapper;
class ZVHeaderButton;
class ZVSkinInfo;

// Create it through a shared_ptr: the page hands out shared and weak pointers to itself for
// delegates, observers and callbacks.
class SkinSettingViewController : public FennickViewController,
                                  public BaseTabBarDelegate,
                                  public LocalSkinItemViewDelegate,
                                  public RemoteSkinItemViewDelegate,
                                  public RemoteSkinReloadViewDelegate {
public:
    using SkinList = std::vector<std::shared_ptr<ZVSkinInfo>>;

    SkinSettingViewController() : FennickViewController(PageView::Own) {}
    ~SkinSettingViewController() override;
    std::string className() const override { return "SkinSettingViewController"; }

    void loadView() override;
    void viewDidLoad() override;

    // The tab the page opens on: 0 online (the default), 1 or −1 installed.
    int startPage() const { return startPage_; }
    // Read only in loadView, so it has no effect once the view is loaded.
    void setStartPage(int page) { startPage_ = page; }
    const SkinList& onlineSkins() const { return onlineSkins_; }
    // A non-empty list set beforehand makes the online tab show it straight away instead of
    // loading one. The grid is not refreshed by this call.
    void setOnlineSkins(SkinList skins) { onlineSkins_ = std::move(skins); }
    const std::shared_ptr<ZVHeaderButton>& editButton() const { return editButton_; }
    void setEditButton(std::shared_ptr<ZVHeaderButton> b) { editButton_ = std::move(b); }

    // BaseTabBarDelegate
    void onClickAtIndexBar(int index) override;
    // LocalSkinItemViewDelegate
    void localSkinItemViewDidClick(LocalSkinItemView& item) override;
    // Starts the shrinking animation and schedules the deletion; the folder is removed slightly
    // later, in deleteSkinAfterAnimation.
    void localSkinItemViewDeleteButtonDidClick(LocalSkinItemView& item) override;
    // RemoteSkinItemViewDelegate
    void remoteSkinItemViewButtonDidClick(RemoteSkinItemView& item) override;
    // RemoteSkinReloadViewDelegate
    void remoteSkinReloadViewClicked(RemoteSkinReloadView& view) override;

    void changeSkin();
    // May be called on any thread; the work itself is done on the main thread while the caller
    // waits.
    void skinDownloaderStatusChanged(const platform::Notification& notification);
    void editDidClick();
    void gotoBack() override;

    // A running download shows at most 95 % of the bar.
    static float downloadProgress95Discount(float fraction);

    // The parts of the page, for tests and the gallery.
    const std::shared_ptr<platform::ScrollView>& localScrollView() const { return localScrollView_; }
    // The view accessors return null until loadView has created the parts.
    const std::shared_ptr<platform::ScrollView>& remoteScrollView() const { return remoteScrollView_; }
    const std::shared_ptr<platform::ActivityIndicatorView>& connectionActivityIndicatorView() const {
        return connectionActivityIndicatorView_;
    }
    const std::shared_ptr<RemoteSkinReloadView>& remoteSkinReloadView() const { return remoteSkinReloadView_; }
    const std::shared_ptr<RemoteSkinEmptyView>& remoteSkinEmptyView() const { return remoteSkinEmptyView_; }
    const std::shared_ptr<platform::Label>& connectionStatusLabel() const { return connectionStatusLabel_; }
    const std::shared_ptr<HeadTabBar>& tabBar() const { return tabBar_; }
    const std::shared_ptr<platform::View>& backgroundView() const { return backgroundView_; }
    bool isEditing() const { return isEditing_; }
    bool isLocal() const { return isLocal_; }
    bool isLoadingRemoteSkinInfos() const { return isLoadingRemoteSkinInfos_; }
    // Both lists are collected from the grid on each call, in subview order, and are empty before
    // the view is loaded.
    std::vector<std::shared_ptr<LocalSkinItemView>> localItems() const;
    std::vector<std::shared_ptr<RemoteSkinItemView>> remoteItems() const;
    std::shared_ptr<RemoteSkinItemView> remoteSkinViewByRemoteSkinId(const std::string& skinId) const;
    std::shared_ptr<RemoteSkinItemView> remoteSkinViewByDownloadJobId(const std::string& jobId) const;

private:
    std::shared_ptr<SkinSettingViewController> self();
    void loadData();
    SkinList localUsableSkins();
    // The editing argument sets how the new items look and does not change isEditing_, so callers
    // have to keep the two consistent.
    void configureLocalScrollView(const SkinList& skins, bool editing);
    void updateLocalScrollViewDeleteButtonVisibility();
    bool uninstallableLocalSkinExisting(const SkinList& skins) const;
    // This one always ends editing, while the variant below ends it only when nothing deletable is
    // left.
    void resetLocalSkinEditButton(const SkinList& skins);
    void resetLocalSkinEditStateInEditingMode(const SkinList& skins);
    SkinList remoteDownloadableSkins();
    void configureRemoteScrollView(const SkinList& skins);
    void removeLocalScrollViewDelegates();
    void loadWebSkinInfo();
    void notifyLoadDataFinishedSucceed(bool succeeded);
    void addSkinDownloaderObserver();
    // Static because it works on the shared download registry alone and needs no page state.
    static void cancelRemoteDownloadingJobs();
    void remoteSkinUseClickedWithInfo(const std::shared_ptr<ZVSkinInfo>& skin);
    void remoteSkinCancelClickedWithInfo(const std::shared_ptr<ZVSkinInfo>& skin);
    void remoteSkinDownloadClickedWithInfo(const std::shared_ptr<ZVSkinInfo>& skin);
    void updateUIByDownloaderStatus(const NetworkDataDownloaderWrapper& wrapper);
    // Has an effect on the views each time, but a second load is not started while one is running.
    void fetchRemoteSkinListIfNecessary();
    void deleteSkinAfterAnimation(const std::shared_ptr<LocalSkinItemView>& item);

    std::shared_ptr<platform::ScrollView> localScrollView_;
    std::shared_ptr<platform::ScrollView> remoteScrollView_;
    std::shared_ptr<platform::ActivityIndicatorView> connectionActivityIndicatorView_;
    std::shared_ptr<RemoteSkinReloadView> remoteSkinReloadView_;
    std::shared_ptr<RemoteSkinEmptyView> remoteSkinEmptyView_;
    std::shared_ptr<platform::Label> connectionStatusLabel_;
    // Deletions scheduled but not yet carried out; the grid is rebuilt when this returns to 0.
    int localAnimationOngoingCount_ = 0;
    std::shared_ptr<HeadTabBar> tabBar_;
    std::shared_ptr<platform::View> backgroundView_;
    // Set before a load starts and cleared when its result is handled.
    bool isLoadingRemoteSkinInfos_ = false;
    bool isEditing_ = false;
    // True while the installed tab is selected. The Edit button may show only then.
    bool isLocal_ = false;
    int startPage_ = 0;
    // The whole list as loaded, including skins already installed; remoteDownloadableSkins filters
    // it each time the grid is built.
    SkinList onlineSkins_;
    // Assigned in loadView from the installed header, and may be replaced from outside, so most
    // uses check it for null.
    std::shared_ptr<ZVHeaderButton> editButton_;
};
