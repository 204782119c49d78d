#pragma once
// One row of the group selector: a group and whether the person is in it.
#include <memory>

class GroupDataModel;

class DetailGroupInfo {
public:
    std::shared_ptr<GroupDataModel> group_data_model;
    bool in_this_group = false;
    void setGroup_data_model(std::shared_ptr<GroupDataModel> model) { group_data_model = std::move(model); }
    void setIn_this_group(bool in) { in_this_group = in; }
};
