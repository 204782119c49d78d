#pragma once
// The page at the bottom of the root navigation controller: the three tab pages (0
// contacts, 1 dial pad, 2 local services) side by side in the paging view, with the tab
// bar along the bottom. Only the dial pad is there at load, and the local-services page
// builds its view, off screen, right after the first frame; local services join on the
// first call-log list, contacts once that list and the start-up data are both there, and
// the tab bar stays covered until then. It tidies the pages on a tab switch and shows a
// pending bonus message when it appears with the dial pad in front. Main thread only,
// except onInitialDataCompleted.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/contactlist/ui/ContactListHolder.h"
#include "app/shell/root/RootTabBar.h"
#include "platform/ui/GestureRecognizer.h"
#include "app/uikit/pages/FennickViewController.h"

class AllViewController;
class FilterContactResultListView;
class RootScrollView;
namespace platform {
class View;
}

class RootScrollViewController : public FennickViewController,
                                 public RootTabBarDelegate,
                                 public ContactListHolder,
                                 public platform::GestureRecognizerDelegate {
public:
    // The three tab pages are the application's (tests: testing/ScopedRootTabPages.h).
    RootScrollViewController();
    ~RootScrollViewController() override;
    std::string className() const override { return "RootScrollViewController"; }

    // The root page of the application's root navigation controller, or null.
    static std::shared_ptr<RootScrollViewController> sharedRootPage();
    // Whether the root page is the top page of the root navigation controller (nothing is
    // pushed over it).
    static bool isRootOnTop();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidUnload() override;

    void loadOtherPage();
    void loadViewControllerFromIndex(unsigned index);
    void loadContactView();
    void onInitialDataCompleted();

    // Selects the tab as a press on its button would (indexes outside 0–2 do nothing).
    void selectTabIndex(int index);
    // The page of the selected tab.
    std::shared_ptr<platform::ViewController> currentPage() const;
    // Whether the tab bar is still covered (the contacts page is not in place yet).
    bool isTabBarLocked() const { return blockTabSelectionView_ != nullptr; }
    // Whether the tab's page is in the paging view and a child of this page.
    bool isPageLoaded(unsigned index) const;

    // RootTabBarDelegate.
    RootTab attrForTabAtIndex(unsigned index) override;
    int getSelectedControllerIndex() override { return static_cast<int>(selectedIndex_); }
    void customTabBarClickedButtonAtIndex(RootTabBar& bar, unsigned index) override;

    // As the navigation controller's pop gesture's delegate: only with more than one page
    // on the stack.
    bool gestureRecognizerShouldBegin(platform::GestureRecognizer&) override { return canPop(); }
    bool gestureRecognizerShouldReceiveTouch(platform::GestureRecognizer&, const platform::Touch&) override {
        return canPop();
    }

    std::shared_ptr<RootTabBar> tabBar() const { return tabBar_; }
    const std::vector<RootTab>& viewControllers() const { return viewControllers_; }
    std::shared_ptr<RootScrollView> rootView() const { return rootView_; }
    std::shared_ptr<platform::View> blockTabSelectionView() const { return blockTabSelectionView_; }
    std::shared_ptr<AllViewController> contactViewController() const { return contactViewController_; }
    void setContactViewController(std::shared_ptr<AllViewController> c) override {
        contactViewController_ = std::move(c);
    }
    std::shared_ptr<platform::ViewController> dialViewController() const { return dialViewController_; }
    void setDialViewController(std::shared_ptr<platform::ViewController> d) { dialViewController_ = std::move(d); }
    std::shared_ptr<FilterContactResultListView> filterViewController() const { return filterViewController_; }
    void setFilterViewController(std::shared_ptr<FilterContactResultListView> f) override {
        filterViewController_ = std::move(f);
    }

private:
    void buildLocalServicesView();
    void showPendingBonus();
    bool canPop() const;
    double pageHeight() const;

    unsigned selectedIndex_ = 1;
    std::shared_ptr<platform::View> blockTabSelectionView_;
    std::shared_ptr<RootTabBar> tabBar_;
    std::vector<RootTab> viewControllers_;
    std::shared_ptr<RootScrollView> rootView_;
    std::shared_ptr<AllViewController> contactViewController_;
    std::shared_ptr<platform::ViewController> dialViewController_;
    std::shared_ptr<FilterContactResultListView> filterViewController_;
    bool observingInitialData_ = false;
};
