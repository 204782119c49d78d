// The contacts tab page: the list under its title bar, the operation sheet, the open filter
// drawer, the cover shown without address-book access; group management in its editing mode.
#include <memory>
#include <vector>

#include "app/contactlist/ui/ContactViewController.h"
#include "app/contactlist/ui/ExpandableListView.h"
#include "app/contactlist/ui/GroupManagerViewController.h"
#include "app/contactlist/ui/PushRightView.h"
#include "app/contacts/GroupModel.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/shell/root/RootScrollViewController.h"
#include "app/uikit/AppContext.h"
#include "platform/ui/Application.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Screen.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "tools/gallery/Gallery.h"
#include "tools/phonesim/Simulator.h"

namespace gallery {

namespace {

std::shared_ptr<ContactViewController> contactsPage(phonesim::Simulator& sim, std::string* error) {
    if (!Gallery::tapView("title=\"联系人\"", error)) return nullptr;
    sim.advance(1);
    auto root = RootScrollViewController::sharedRootPage();
    auto page =
        root ? std::dynamic_pointer_cast<ContactViewController>(root->viewControllers()[0].viewController) : nullptr;
    if (!page && error) *error = "the contacts tab holds no contacts page";
    return page;
}

// The sample book's groups, made once: the management page and the selector list them.
void ensureGroups() {
    auto model = GroupModel::pseudoSingletonInstance();
    if (model->groups().size() > 1) return;
    for (const char* name : {"家人", "同事", "同学"}) model->addGroup(name);
}

std::shared_ptr<GroupManagerViewController>& managePage() {
    static auto* page = new std::shared_ptr<GroupManagerViewController>();
    return *page;
}

}  // namespace

void addContactTabShots(std::vector<GalleryShot>& shots) {
    shots.push_back({"contacttab-page", "Contacts tab: title bar with the filter and operation buttons over the list",
                     false, false,
                     [](phonesim::Simulator& sim, std::string* error) { return contactsPage(sim, error) != nullptr; }});
    shots.push_back({"contacttab-sheet", "Contacts tab: the operation sheet of group commands", false, false,
                     [](phonesim::Simulator& sim, std::string* error) {
                         auto page = contactsPage(sim, error);
                         if (!page) return false;
                         page->onClickOperateButton();
                         sim.advance(1);
                         return true;
                     },
                     [](phonesim::Simulator& sim) {
                         auto root = RootScrollViewController::sharedRootPage();
                         auto page = root ? std::dynamic_pointer_cast<ContactViewController>(
                                                root->viewControllers()[0].viewController)
                                          : nullptr;
                         if (page) page->removePullDownSheet();
                         sim.advance(1);
                     }});
    // A short swipe from the screen's left edge opens the drawer, as a person opens it; a
    // touch on the strip of the page left showing closes it.
    shots.push_back({"contacttab-drawer", "Contacts tab: the filter drawer open beside the page pushed aside", false,
                     true,
                     [](phonesim::Simulator& sim, std::string* error) {
                         if (!contactsPage(sim, error)) return false;
                         const double y = platform::Screen::mainScreen().bounds().height() / 2;
                         platform::EventInjector::pan({2, y}, {52, y}, 0.15, 5);
                         sim.advance(1);
                         if (!Gallery::shows("text=\"管理分组\"")) {
                             if (error) *error = "the drawer did not open";
                             return false;
                         }
                         return true;
                     },
                     [](phonesim::Simulator& sim) {
                         const auto screen = platform::Screen::mainScreen().bounds();
                         Gallery::tapPoint(screen.width() - 20, screen.height() / 2);
                         sim.advance(1);
                     }});
    // The drawer with a group header chosen: it stays selected while its groups show.
    shots.push_back({"contacttab-drawer-groups", "Contacts tab: the drawer's 我的分组 chosen, its groups shown", false,
                     true,
                     [](phonesim::Simulator& sim, std::string* error) {
                         ensureGroups();
                         if (!contactsPage(sim, error)) return false;
                         const double y = platform::Screen::mainScreen().bounds().height() / 2;
                         platform::EventInjector::pan({2, y}, {52, y}, 0.15, 5);
                         sim.advance(1);
                         // Chosen, closed and chosen again: a header whose groups were not
                         // read yet gives up its selection when they arrive, and whether they
                         // were read before the first tap depends on when the launch's group
                         // synchronisation ended.
                         for (int tap = 0; tap < 3; ++tap) {
                             if (!Gallery::tapView("text=\"我的分组\"", error)) return false;
                             sim.advance(1);
                         }
                         return true;
                     },
                     [](phonesim::Simulator& sim) {
                         const auto screen = platform::Screen::mainScreen().bounds();
                         Gallery::tapPoint(screen.width() - 20, screen.height() / 2);
                         sim.advance(1);
                     }});
    shots.push_back({"contacttab-no-access", "Contacts tab without address-book access: the cover with its button",
                     false, false,
                     [](phonesim::Simulator& sim, std::string* error) {
                         auto nav = AppContext::get().navigationController();
                         if (!nav) {
                             if (error) *error = "no navigation controller";
                             return false;
                         }
                         // A page made while access is refused, as the tab makes it then.
                         UserDefaultsManager::setBoolValueForKey(false, "CONTACT_ACCESSIBILITY");
                         auto page = std::make_shared<ContactViewController>();
                         // Pushed alone, the page shows the tab's background behind it.
                         page->view()->setBackgroundColor(platform::Color::whiteColor());
                         UserDefaultsManager::setBoolValueForKey(true, "CONTACT_ACCESSIBILITY");
                         nav->pushViewController(page, false);
                         sim.advance(1);
                         return true;
                     },
                     [](phonesim::Simulator& sim) {
                         if (auto nav = AppContext::get().navigationController()) nav->popToRootViewController(false);
                         sim.advance(1);
                     }});
    shots.push_back({"groups-manage", "Manage groups: every group with its delete and reorder controls", false, false,
                     [](phonesim::Simulator& sim, std::string*) {
                         ensureGroups();
                         managePage() = std::make_shared<GroupManagerViewController>();
                         managePage()->popUpToTop();
                         sim.advance(1);
                         return true;
                     },
                     [](phonesim::Simulator& sim) {
                         if (managePage()) managePage()->goToBack();
                         sim.advance(1);
                         managePage().reset();
                     }});
}

}  // namespace gallery
