/*
 * Opens the group selector for one contact. Both entry points end in
 * selectGroupByPersonIdPushedByDelegate, which sets the ordered group list against the contact's
 * own memberships and hands the marked rows to a new GroupSelector. The delegate goes along as a
 * weak reference, so its owner has to keep it alive.
 */
#include "app/contactinfo/screens/ZVGroupSelectActionController.h"

#include "app/contacts/ContactGroupDBA.h"
#include "app/contacts/GroupDBA.h"
#include "app/contacts/GroupModel.h"
#include "platform/ui/NavigationController.h"

std::shared_ptr<ZVGroupSelectActionController> ZVGroupSelectActionController::controller() {
    // The pointer itself is on the heap and never deleted, so the controller outlives static
    // destruction and weak_from_this has an owner to refer to.
    static auto* shared = new std::shared_ptr<ZVGroupSelectActionController>(new ZVGroupSelectActionController());
    return *shared;
}

std::vector<std::shared_ptr<GroupDataModel>> ZVGroupSelectActionController::groupDataModelsByPersonId(
    int32_t personId) {
    std::vector<std::shared_ptr<GroupDataModel>> groups;
    // A lookup without a value counts as no memberships.
    for (int32_t groupID : ContactGroupDBA::getMemberGroups(personId).value_or(ContactGroupDBA::Ids{}))
        if (auto group = Group::getGroupByGroupID(groupID)) groups.push_back(group);
    return groups;
}

void ZVGroupSelectActionController::selectGroupByPersonIdPushedBy(
    int32_t personId, const std::shared_ptr<platform::NavigationController>& nav) {
    selectGroupByPersonIdPushedByDelegate(personId, nav, weak_from_this());
}

void ZVGroupSelectActionController::selectGroupByPersonIdPushedByDelegate(
    int32_t personId, const std::shared_ptr<platform::NavigationController>& nav,
    std::weak_ptr<GroupSelectorDelegate> delegate) {
    if (personId <= 0) return;
    const auto mine = groupDataModelsByPersonId(personId);
    const auto& all = GroupModel::pseudoSingletonInstance()->groups();
    std::vector<std::shared_ptr<DetailGroupInfo>> rows;
    // Written as i + 1 < size because size - 1 would wrap round on an empty list; four entries
    // give rows for 0 to 2.
    for (size_t i = 0; i + 1 < all.size(); ++i) {
        const int32_t groupID = all[i]->group_id;
        auto row = std::make_shared<DetailGroupInfo>();
        // The model may be null here; GroupSelector passes over such a row both when drawing and
        // when applying.
        row->setGroup_data_model(Group::getGroupByGroupID(groupID));
        bool in = false;
        for (const auto& group : mine) in = in || group->groupID == groupID;
        row->setIn_this_group(in);
        rows.push_back(row);
    }
    auto selector = std::make_shared<GroupSelector>();
    selector->setPersonId(personId);
    selector->setDelegate(std::move(delegate));
    selector->setGroupBelongArr(std::move(rows));
    if (nav) nav->pushViewController(selector, true);
}
