/*
 * Builds the group list for a contact and pushes the screen where the contact's groups are chosen.
 * groupDataModelsByPersonId gives the groups the person is in, groupRowsByPersonId marks these
 * among the groups of GroupModel, and the push method hands the rows and a delegate to the
 * selector. The rows are built once, just before the screen is made.
 */
#include "app/contactinfo/ui/screens/ZVGroupSelectActionController.h"

#include "app/contacts/ContactGroupDBA.h"
#include "app/contacts/GroupDBA.h"
#include "app/contacts/GroupModel.h"
#include "app/uikit/Navigator.h"
#include "platform/ui/NavigationController.h"

std::shared_ptr<ZVGroupSelectActionController> ZVGroupSelectActionController::controller() {
    static auto* shared = new std::shared_ptr<ZVGroupSelectActionController>(new ZVGroupSelectActionController());
    return *shared;
}

std::vector<std::shared_ptr<GroupDataModel>> ZVGroupSelectActionController::groupDataModelsByPersonId(
    int32_t personId) {
    std::vector<std::shared_ptr<GroupDataModel>> groups;
    // A missing membership result is treated as no groups, and an id whose group cannot be loaded
    // is skipped.
    for (int32_t groupID : ContactGroupDBA::getMemberGroups(personId).value_or(ContactGroupDBA::Ids{}))
        if (auto group = Group::getGroupByGroupID(groupID)) groups.push_back(group);
    return groups;
}

std::vector<std::shared_ptr<DetailGroupInfo>> ZVGroupSelectActionController::groupRowsByPersonId(int32_t personId) {
    const auto mine = groupDataModelsByPersonId(personId);
    const auto& all = GroupModel::pseudoSingletonInstance()->groups();
    std::vector<std::shared_ptr<DetailGroupInfo>> rows;
    // The last entry of the list gets no row: three entries give at most two rows, a single one
    // gives none. Comparing i + 1 also handles an empty list, where size() - 1 would wrap around
    // to a huge value.
    for (size_t i = 0; i + 1 < all.size(); ++i) {
        auto group = Group::getGroupByGroupID(all[i]->group_id);
        if (!group) continue;
        auto row = std::make_shared<DetailGroupInfo>();
        bool in = false;
        // Has to run before group is moved into the row below, since the comparison still reads
        // it.
        for (const auto& own : mine) in = in || own->groupID == group->groupID;
        row->setGroup_data_model(std::move(group));
        row->setIn_this_group(in);
        rows.push_back(std::move(row));
    }
    return rows;
}

void ZVGroupSelectActionController::selectGroupByPersonIdPushedBy(
    int32_t personId, const std::shared_ptr<platform::NavigationController>& nav) {
    selectGroupByPersonIdPushedByDelegate(personId, nav, shared_from_this());
}

bool ZVGroupSelectActionController::selectGroupByPersonIdPushedByDelegate(
    int32_t personId, const std::shared_ptr<platform::NavigationController>& nav,
    std::shared_ptr<GroupSelectorDelegate> delegate) {
    // These checks come before the rows are built, so a refused call does no group lookups and
    // pushes nothing.
    if (personId <= 0 || !nav) return false;
    auto selector = Navigator::make(route::GroupSelector{personId, std::move(delegate), groupRowsByPersonId(personId)});
    if (!selector) return false;
    nav->pushViewController(selector, true);
    return true;
}
