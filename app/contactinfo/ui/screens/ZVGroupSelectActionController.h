#pragma once
// The group choice of one contact: one row per contact group of the saved order (the
// trailing "Ungrouped" entry left out), marked where the contact belongs, in the group
// selector page pushed on the given navigation controller. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "app/contactinfo/ui/screens/DetailGroupInfo.h"
#include "app/contactinfo/ui/screens/GroupSelectorDelegate.h"

class GroupDataModel;
namespace platform {
class NavigationController;
}

class ZVGroupSelectActionController : public GroupSelectorDelegate,
                                      public std::enable_shared_from_this<ZVGroupSelectActionController> {
public:
    static std::shared_ptr<ZVGroupSelectActionController> controller();
    void selectGroupByPersonIdPushedBy(int32_t personId, const std::shared_ptr<platform::NavigationController>& nav);
    // The same page, telling that delegate when it is left. False when no page was pushed
    // (no person, no navigation controller, or no page maker filled).
    bool selectGroupByPersonIdPushedByDelegate(int32_t personId,
                                               const std::shared_ptr<platform::NavigationController>& nav,
                                               std::shared_ptr<GroupSelectorDelegate> delegate);
    // The groups the person belongs to, in membership order; ids without a group skipped.
    static std::vector<std::shared_ptr<GroupDataModel>> groupDataModelsByPersonId(int32_t personId);
    // The selector's rows for the person: every group of the shared group model but the
    // trailing "Ungrouped", in its order, marked where the person belongs. A group the
    // address book no longer holds is left out.
    static std::vector<std::shared_ptr<DetailGroupInfo>> groupRowsByPersonId(int32_t personId);
    // The selector applies its changes itself.
    void groupChanged() override {}
};
