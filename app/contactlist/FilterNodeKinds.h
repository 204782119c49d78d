#pragma once
// The kinds of node in the contacts tab's filter tree: the root with its seven top-level
// nodes (all contacts, my group, cities, companies, product users, recently added, note)
// and the leaves the expandable ones hold (groups, cities, companies). Each kind knows
// where its contacts come from (FilterNodeSources), its row title with the count, its
// filter name (nodeDescription), its icon, when it hides and what makes it reload.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/contactlist/LeafNode.h"
#include "app/contacts/GroupedContactsModel.h"
#include "app/voip/ZuviMembersManager.h"

// Posted by the account layer when the user logs in or out.
inline constexpr const char* N_VOIP_LOGINOUT_NOTIFICATION = "N_VOIP_LOGINOUT_NOTIFICATION";

// The root: one per process.
class SmartGroupNode : public ExpandableNode {
public:
    FilterNodeKind kind() const override { return FilterNodeKind::Root; }
    // Made on the first call (loaded once the contact engine holds every contact, and
    // again at every N_ENGINE_INIT); later calls return it with its delegate unchanged.
    static std::shared_ptr<SmartGroupNode> smartGroupNodeWithDelegate(
        const std::shared_ptr<LoadDataDelegate>& delegate);
    // The root made so far, if any.
    static std::shared_ptr<SmartGroupNode> existing();
    // Forgets the root and the product-user node (tests).
    static void resetForTesting();
    // The first child ("all contacts"); null without children.
    Ptr defaultNode() const;
    void onLoadData() override;
};

// A top-level node whose loads reach the root's delegate as one begin and one end.
class ForwardingNode {
public:
    static void forwardBegin();
    static void forwardEnd();
};

class AllContactsNode : public LeafNodeWithContactIds {
public:
    FilterNodeKind kind() const override { return FilterNodeKind::AllContacts; }
    static std::shared_ptr<AllContactsNode> allContactsNode();
    // Only renews the count (on the main queue).
    void onPersonDataChange() override;
    void updateTitle();
};

class MembersGroupNode : public ExpandableNode {
public:
    FilterNodeKind kind() const override { return FilterNodeKind::MembersGroup; }
    static std::shared_ptr<MembersGroupNode> membersGroupNode();
    void onLoadData() override;
    void onBeginLoadData() override { ForwardingNode::forwardBegin(); }
    void onEndLoadData() override { ForwardingNode::forwardEnd(); }
};

class GroupNode : public LeafNodeWithContactIds {
public:
    FilterNodeKind kind() const override { return FilterNodeKind::Group; }
    // Loaded at once.
    static std::shared_ptr<GroupNode> groupNodeForGroupIDAndGroupName(int32_t groupID, const std::string& name);
    int32_t groupID() const { return groupID_; }
    const std::string& groupName() const { return groupName_; }
    void onLoadData() override;

private:
    int32_t groupID_ = 0;
    std::string groupName_;
};

class CityGroupNode : public ExpandableNode {
public:
    FilterNodeKind kind() const override { return FilterNodeKind::CityGroup; }
    static std::shared_ptr<CityGroupNode> cityGroupNode();
    void onLoadData() override;
    void onBeginLoadData() override { ForwardingNode::forwardBegin(); }
    void onEndLoadData() override { ForwardingNode::forwardEnd(); }
};

class CityNode : public LeafNodeWithContactIds {
public:
    FilterNodeKind kind() const override { return FilterNodeKind::City; }
    static std::shared_ptr<CityNode> cityNodeWithName(const std::string& title);
    using LeafNodeWithContactIds::LeafNodeWithContactIds;
};

class CompanyGroupNode : public ExpandableNode {
public:
    using Ids = LeafNodeWithContactIds::Ids;
    FilterNodeKind kind() const override { return FilterNodeKind::CompanyGroup; }
    static std::shared_ptr<CompanyGroupNode> companyGroupNode();
    void loadCompanies();
    // Hidden exactly when no contact has a company.
    void itemHiddenCheck();
    void onLoadData() override;
    void onBeginLoadData() override { ForwardingNode::forwardBegin(); }
    void onEndLoadData() override { ForwardingNode::forwardEnd(); }
    const std::map<std::string, Ids>& companiesDictionary() const { return companiesDictionary_; }
    const std::optional<std::vector<std::string>>& sortedCompanies() const { return sortedCompanies_; }

private:
    std::map<std::string, Ids> companiesDictionary_;
    std::optional<std::vector<std::string>> sortedCompanies_;
};

class CompanyNode : public LeafNodeWithContactIds {
public:
    FilterNodeKind kind() const override { return FilterNodeKind::Company; }
    static std::shared_ptr<CompanyNode> companyNodeWithNameAndIds(const std::string& title, Ids ids);
    using LeafNodeWithContactIds::LeafNodeWithContactIds;
};

// Contacts with a product-user number. Always hidden in the drawer; other pages of the
// contacts tab fetch it with getNode for its ids and count.
class ZuvisNode : public LeafNodeWithContactIds, public ZuvisChangeDelegate {
public:
    ~ZuvisNode() override;
    FilterNodeKind kind() const override { return FilterNodeKind::ProductUsers; }
    // A new node, which becomes the class-wide one.
    static std::shared_ptr<ZuvisNode> node();
    static std::shared_ptr<ZuvisNode> getNode();
    // Person ids of contacts with at least one product-user number, in cache order.
    static Ids getContactsIds();
    void refreshIds(const Ids& ids);
    void onZuviChanges() override;
    void onPersonDataChange() override;
    void onLoadData() override;
    void onBeginLoadData() override { ForwardingNode::forwardBegin(); }
    void onEndLoadData() override { ForwardingNode::forwardEnd(); }
};

class RecentlyCreatedNode : public LeafNodeWithContactIds {
public:
    FilterNodeKind kind() const override { return FilterNodeKind::RecentlyCreated; }
    // Loaded at once: the contacts made within one calendar month of the newest one,
    // newest first.
    static std::shared_ptr<RecentlyCreatedNode> recentlyCreatedNode();
    void onLoadData() override;
    void onBeginLoadData() override { ForwardingNode::forwardBegin(); }
    void onEndLoadData() override { ForwardingNode::forwardEnd(); }
};

class NoteNode : public LeafNodeWithContactIds {
public:
    FilterNodeKind kind() const override { return FilterNodeKind::Note; }
    // Loaded at once; hidden when no contact has a note.
    static std::shared_ptr<NoteNode> noteNode();
    void onLoadData() override;
    void onBeginLoadData() override { ForwardingNode::forwardBegin(); }
    void onEndLoadData() override { ForwardingNode::forwardEnd(); }
};
