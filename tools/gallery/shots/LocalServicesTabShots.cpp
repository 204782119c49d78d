// The local-services tab as the simulator shows it: the built-in index, the search bar
// being edited, the end of the list with the footer's "no more" and "failed" states, and
// the second kind of page (back button, no service-account button).
#include "app/localservices/UIDataManager.h"
#include "app/shell/root/RootScrollViewController.h"
#include "app/localservices/ui/tab/YellowPageMainTabController.h"
#include "app/uikit/AppContext.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "tools/gallery/Gallery.h"
#include "tools/phonesim/Simulator.h"

namespace gallery {

namespace {

// One value for each shot of the tab. NoMore and Failed share their last steps in showTab.
enum class TabState { Index, Editing, NoMore, Failed, NotHome };

std::shared_ptr<YellowPageMainTabController> tabPage() {
    auto root = RootScrollViewController::sharedRootPage();
    // Index 2 is the third tab, the same one showTab selects, so at least three pages are needed.
    // A third page of another class also gives null, through the cast.
    if (!root || root->viewControllers().size() < 3) return nullptr;
    return std::dynamic_pointer_cast<YellowPageMainTabController>(root->viewControllers()[2].viewController);
}

void scrollToEnd(platform::TableView& list) {
    // The 60 goes beyond the last full screen: content of 1500 in a frame of 500 gives 1060 rather
    // than 1000. Content of 300 would give -140, which the next line turns into 0.
    const double end = list.contentSize().height - list.frame().size.height + 60;
    list.setContentOffset({0, end > 0 ? end : 0});
}

std::function<bool(phonesim::Simulator&, std::string*)> showTab(TabState state) {
    return [state](phonesim::Simulator& sim, std::string* error) {
        // It returns false itself, so each failure is a single return statement. The error pointer
        // may be null.
        auto fail = [error](const char* why) {
            if (error) *error = why;
            return false;
        };
        auto root = RootScrollViewController::sharedRootPage();
        if (!root) return fail("no root page");
        // The tab is selected and given two seconds before its page is examined, because the list
        // checked below exists only once the page's view is loaded.
        root->selectTabIndex(2);
        sim.advance(2);
        auto page = tabPage();
        if (!page || !page->all_content_view()) return fail("no local-services tab");
        switch (state) {
        case TabState::Index: break;
        case TabState::Editing: {
            auto bar = UIDataManager::instance().searchBar();
            if (!bar) return fail("no search bar registered");
            // Focus in the text field is what puts the tab into its editing look; the shot's
            // tidying takes it away again.
            bar->textField()->becomeFirstResponder();
            sim.advance(1);
            break;
        }
        case TabState::NoMore:
            // An answer with an empty list of sections stands for a coupon result without coupons.
            // It must be set before loadCouponData, which is asked to load right after it; the
            // case then goes on to the shared scrolling below.
            UIDataManager::instance().setCouponDic(platform::Value::Dictionary{{"sections", platform::Value::Array{}}});
            page->loadCouponData();
            [[fallthrough]];
        case TabState::Failed:  // the simulator is offline: the coupon request failed
            // The first second lets the load finish and the list take its final height, from which
            // scrollToEnd calculates. The second one lets the list settle at the new offset.
            sim.advance(1);
            scrollToEnd(*page->all_content_view());
            sim.advance(1);
            break;
        case TabState::NotHome: {
            auto nav = AppContext::get().navigationController();
            if (!nav) return fail("no navigation controller");
            auto second = std::make_shared<YellowPageMainTabController>();
            // The page is marked before the push, so that its view is already built as the second
            // kind. It is a new controller; the page in the tab is not changed.
            second->setNotHome(true);
            nav->pushViewController(second, false);
            sim.advance(1);
            // Loading is started by hand for this page, after the push has had a second to bring
            // up its view.
            second->initLoad();
            sim.advance(2);
            break;
        }
        }
        return true;
    };
}

}  // namespace

void addLocalServicesTabShots(std::vector<GalleryShot>& shots) {
    shots.push_back({"localservices-tab", "Local-services tab: the built-in index under the search row", false, false,
                     showTab(TabState::Index)});
    shots.push_back({"localservices-tab-search-editing",
                     "Local-services tab while the search bar is edited: the list under the row dimmed", false, false,
                     showTab(TabState::Editing), [](phonesim::Simulator& sim) {
                         // A show that failed early may have left no bar, so it is checked before
                         // the focus is taken from it.
                         if (auto bar = UIDataManager::instance().searchBar()) bar->textField()->resignFirstResponder();
                         sim.advance(1);
                     }});
    shots.push_back({"localservices-tab-footer-nomore", "Local-services tab, end of the list: no more coupons", false,
                     false, showTab(TabState::NoMore)});
    shots.push_back({"localservices-tab-footer-failed",
                     "Local-services tab, end of the list offline: the coupons failed, a tap retries", false, false,
                     showTab(TabState::Failed)});
    shots.push_back({"localservices-tab-nothome",
                     "Local-services page pushed from a service account: back button, no service-account button", false,
                     false, showTab(TabState::NotHome)});
}

}  // namespace gallery
