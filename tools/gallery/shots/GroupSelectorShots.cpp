// The group selector of a sample contact: the groups with their check boxes, the contact's
// own group ticked. It is opened as the contact page's group row opens it.
#include <memory>
#include <string>
#include <vector>

#include "app/contactinfo/ui/screens/ZVGroupSelectActionController.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/GroupModel.h"
#include "app/contacts/GroupedContactsModel.h"
#include "app/contacts/Person.h"
#include "app/uikit/AppContext.h"
#include "platform/ui/NavigationController.h"
#include "tools/gallery/Gallery.h"
#include "tools/phonesim/Simulator.h"

namespace gallery {

namespace {

// The first sample contact and the group it is put in for the shot.
struct Ticked {
    int32_t personID = 0;
    int32_t groupID = 0;
};

Ticked& ticked() {
    static auto* state = new Ticked();
    return *state;
}

}  // namespace

void addGroupSelectorShots(std::vector<GalleryShot>& shots) {
    shots.push_back(
        {"groups-select", "Select group: the groups of one contact with their check boxes, one ticked", false, false,
         [](phonesim::Simulator& sim, std::string* error) {
             auto nav = AppContext::get().navigationController();
             const auto contacts = Person::queryAllContactsHavePhones();
             if (!nav || contacts.empty()) {
                 if (error) *error = nav ? "the sample phone has no contacts" : "no navigation controller";
                 return false;
             }
             auto model = GroupModel::pseudoSingletonInstance();
             if (model->groups().size() <= 1)
                 for (const char* name : {"家人", "同事", "同学"}) model->addGroup(name);
             ticked() = {contacts.front()->personID, model->groups()[1]->group_id};
             GroupedContactsModel::addMembersById(ticked().personID, ticked().groupID);
             ZVGroupSelectActionController::controller()->selectGroupByPersonIdPushedBy(ticked().personID, nav);
             sim.advance(1);
             if (nav->topViewController()->className() != "GroupSelector") {
                 if (error) *error = "the group choice opened no selector page";
                 return false;
             }
             return true;
         },
         [](phonesim::Simulator& sim) {
             if (auto nav = AppContext::get().navigationController()) nav->popToRootViewController(false);
             if (ticked().personID > 0) GroupedContactsModel::deleteMemberById(ticked().personID, ticked().groupID);
             ticked() = {};
             sim.advance(1);
         }});
}

}  // namespace gallery
