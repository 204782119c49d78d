// The all-contacts list on the contacts tab: the favourites strip over the letter
// sections with the index bar, the letter overlay while a finger is on the bar, a filter
// node shown by letter with its title and count, and the hints of an empty group and of
// an empty no-group node.
#include <memory>
#include <vector>

#include "app/contactlist/ui/AllViewController.h"
#include "app/contactlist/FilterNodeKinds.h"
#include "app/contactlist/LeafNode.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/Person.h"
#include "app/shell/root/RootScrollViewController.h"
#include "platform/dispatch/Pump.h"
#include "tools/gallery/Gallery.h"
#include "tools/phonesim/Simulator.h"

namespace gallery {

namespace {

std::shared_ptr<AllViewController> contactsList(phonesim::Simulator& sim, std::string* error) {
    if (!Gallery::tapView("title=\"联系人\"", error)) return nullptr;
    sim.advance(1);
    auto root = RootScrollViewController::sharedRootPage();
    // The contacts page is made once the call log's first load is in (a notification from
    // another thread): the tab shows it only then.
    if (root) platform::pumpUntil([&] { return root->contactViewController() != nullptr; });
    auto list = root ? root->contactViewController() : nullptr;
    if (!list && error) *error = "the contacts tab holds no all-contacts list";
    return list;
}

std::function<bool(phonesim::Simulator&, std::string*)> showNode(
    std::function<std::shared_ptr<LeafNodeWithContactIds>()> make) {
    return [make](phonesim::Simulator& sim, std::string* error) {
        auto list = contactsList(sim, error);
        if (!list) return false;
        list->refreshTableWithSelectedNode(make());
        sim.advance(1);
        return true;
    };
}

}  // namespace

void addAllContactsShots(std::vector<GalleryShot>& shots) {
    shots.push_back({"allcontacts-list", "All contacts: favourites strip, letter sections and the index bar", false,
                     false,
                     [](phonesim::Simulator& sim, std::string* error) { return contactsList(sim, error) != nullptr; }});
    shots.push_back({"allcontacts-index-overlay",
                     "All contacts: a finger on the index bar's \"Z\" with the letter overlay", false, false,
                     [](phonesim::Simulator& sim, std::string* error) {
                         auto list = contactsList(sim, error);
                         if (!list) return false;
                         // The state while a finger rests on "Z": the overlay over the list after the jump.
                         list->addClearView();
                         list->beginNavigateSection("Z");
                         sim.advance(0.2);
                         return true;
                     }});
    shots.push_back({"allcontacts-filter", "A filter shown by letter: its title and count in the header", false, false,
                     showNode([] {
                         auto node = std::make_shared<LeafNodeWithContactIds>(std::string("Colleagues"));
                         node->setNodeDescription(std::string("同事"));
                         std::vector<int32_t> ids;
                         for (const auto& contact : Person::queryAllContactsHavePhones())
                             if (contact && ids.size() < 6) ids.push_back(contact->personID);
                         node->setContactIds(ids);
                         return node;
                     })});
    shots.push_back(
        {"allcontacts-empty-group", "An empty group: the hint with its add-members button", false, false, showNode([] {
             auto node = GroupNode::groupNodeForGroupIDAndGroupName(4242, "家人");
             node->setNodeDescription(std::string("家人"));
             node->setContactIds(std::vector<int32_t>{});
             return node;
         })});
    shots.push_back({"allcontacts-empty-ungrouped", "Contacts in no group, none left: the hint's picture and its text",
                     false, false, showNode([] {
                         auto node =
                             GroupNode::groupNodeForGroupIDAndGroupName(AllViewController::kUngroupedGroupId, "未分组");
                         node->setNodeDescription(std::string("未分组"));
                         node->setContactIds(std::vector<int32_t>{});
                         return node;
                     })});
}

}  // namespace gallery
