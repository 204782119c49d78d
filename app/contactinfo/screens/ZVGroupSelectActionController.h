#pragma once
// The group choice of one contact: one row per contact group of the saved order (the
// trailing "Ungrouped" entry left out), marked where the contact belongs, in the group
// selector page pushed on the given navigation controller. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "app/contactinfo/standins/GroupSelector.h"

class GroupDataModel;
namespace platform {
class NavigationController;
}

class ZVGroupSelectActionController : public GroupSelectorDelegate,
                                      public std::enable_shared_from_this<ZVGroupSelectActionController> {
public:
    static std::shared_ptr<ZVGroupSelectActionController> controller();
    void selectGroupByPersonIdPushedBy(int32_t personId, const std::shared_ptr<platform::NavigationController>& nav);
    // The same page, telling that delegate (referred to, not owned) when it is left.
    void selectGroupByPersonIdPushedByDelegate(int32_t personId,
                                               const std::shared_ptr<platform::NavigationController>& nav,
                                               std::weak_ptr<GroupSelectorDelegate> delegate);
    // The groups the person belongs to, in membership order; ids without a group skipped.
    static std::vector<std::shared_ptr<GroupDataModel>> groupDataModelsByPersonId(int32_t personId);
    // The selector applies its changes itself.
    void groupChanged() override {}
};
