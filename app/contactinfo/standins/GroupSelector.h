#pragma once
// Stand-in until app/contactlist: the group selector page with its check list of groups.
// The page that edits the groups of one person: it lists the rows it is given with their
// marks; leaving it by its back action adds and removes the memberships the marks changed,
// posts N_PERSON_GROUP_CHANGE (one payload per change, or none when nothing changed),
// tells its delegate groupChanged and pops itself. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/contactinfo/standins/DetailGroupInfo.h"
#include "platform/ui/ViewController.h"

class GroupSelectorDelegate {
public:
    virtual ~GroupSelectorDelegate() = default;
    virtual void groupChanged() {}
};

class GroupSelector : public platform::ViewController {
public:
    std::string className() const override { return "GroupSelector"; }
    void setPersonId(int32_t personId) { personId_ = personId; }
    int32_t personId() const { return personId_; }
    // Referred to, not owned.
    void setDelegate(std::weak_ptr<GroupSelectorDelegate> d) { delegate_ = std::move(d); }
    void setGroupBelongArr(std::vector<std::shared_ptr<DetailGroupInfo>> rows) { rows_ = std::move(rows); }
    const std::vector<std::shared_ptr<DetailGroupInfo>>& groupBelongArr() const { return rows_; }

    void loadView() override;
    // A tap on a row flips its mark.
    void toggleRow(size_t index);
    // The back action: applies the changed marks and leaves.
    void goBack();

private:
    void reload();
    int32_t personId_ = 0;
    std::weak_ptr<GroupSelectorDelegate> delegate_;
    std::vector<std::shared_ptr<DetailGroupInfo>> rows_;
    std::vector<bool> initial_;
};
