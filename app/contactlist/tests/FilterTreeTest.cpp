/*
 * Checks the filter tree from its generic rows, lookups and load cycle up to each kind of node.
 * The fixture installs sources that read its own fields, so a test fills those fields, makes or
 * reloads a node and then looks at its titles, ids and hidden state. Work that is queued or posted
 * runs when the test calls pumpUntilIdle, which is why assertions about the state before a load
 * stand ahead of that call. The root and the product-user node are class-wide, so they are
 * forgotten before and after each test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/contactlist/FilterNodeKinds.h"
#include "app/contactlist/FilterNodeSources.h"
#include "app/contactlist/testing/ScopedFilterNodeSources.h"
#include "app/contactlist/StringNumberPair.h"
#include "app/contacts/ContactCacheChangeCommand.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactPropertyCacheManager.h"
#include "app/foundation/settings/AppSettingsModel.h"
#include "app/search/CityGroupModel.h"
#include "platform/addressbook/ABPerson.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"

namespace {

using platform::L;
using Ids = std::vector<int32_t>;

class RecordingLoadDelegate : public LoadDataDelegate {
public:
    void onBeginLoadData() override { ++begins; }
    void onEndLoadData(ExpandableNode& node) override {
        ++ends;
        ended.push_back(&node);
    }
    int begins = 0;
    int ends = 0;
    std::vector<ExpandableNode*> ended;
};

// A node whose load adds a fixed number of visible leaves and counts its loads.
class CountingNode : public ExpandableNode {
public:
    // The leaves are appended without clearing the old ones, so a child count that stays at two
    // after several loads shows that the refresh itself dropped the earlier children.
    explicit CountingNode(int leaves = 2) : ExpandableNode(std::string("parent")), leaves_(leaves) {}
    void onLoadData() override {
        ++loads;
        for (int i = 0; i < leaves_; ++i) addChild(std::make_shared<LeafNode>(std::string("leaf")));
    }
    // Atomic so that a load may count on one thread while the test reads on another.
    std::atomic<int> loads{0};
    using ExpandableNode::observeForChange;

private:
    int leaves_;
};

// The ids run upwards from 100, which the fixture's isCachedContact rejects (it accepts ids below
// 50). A city leaf that still holds all its ids therefore shows that city lists are taken as
// given.
std::shared_ptr<CityGroupModel> city(const std::string& name, size_t count) {
    auto g = std::make_shared<CityGroupModel>();
    g->setCityName(name);
    Ids ids;
    for (size_t i = 0; i < count; ++i) ids.push_back(static_cast<int32_t>(100 + i));
    g->setContactIDs(ids);
    return g;
}

class FilterTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        SmartGroupNode::resetForTesting();
        sources_ = FilterNodeSources{};
        // With the engine reported as not ready, a new root stays empty until the test posts
        // N_ENGINE_INIT, which lets a test look at both states.
        sources_.engineInited = [] { return false; };
        // This lambda and those like it capture the fixture and read its fields when called, so
        // changing a field takes effect at the next load without another install().
        sources_.contactCount = [this] { return contactCount_; };
        sources_.isCachedContact = [this](int32_t id) { return id < 50; };
        sources_.groups = [this] { return groups_; };
        // An id without an entry gives an empty member list, as operator[] inserts one.
        sources_.groupMembers = [this](int32_t id) { return members_[id]; };
        sources_.ungroupedMembers = [this] { return ungrouped_; };
        sources_.cityGroups = [this] { return cities_; };
        sources_.propertyCacheReady = [] { return true; };
        sources_.propertyTexts = [this](int32_t property) { return properties_[property]; };
        sources_.contactNumbers = [this] { return numbers_; };
        // A number is a product user's exactly when it starts with 186: rfind from position 0 can
        // match at the start alone.
        sources_.productUserAnswer = [this](const std::string& n) { return n.rfind("186", 0) == 0 ? 1 : 0; };
        sources_.voipOn = [this] { return voipOn_; };
        install();
    }
    void TearDown() override {
        // Queued work has to run first, while the sources still point at the fixture's fields.
        // Then the shared nodes are forgotten, and last the previous sources come back.
        ASSERT_TRUE(platform::pumpUntilIdle());
        SmartGroupNode::resetForTesting();
        installed_.reset();
    }
    // The test's sources read the fixture's fields; call again after replacing a function.
    void install() {
        // The old scope ends before the new one starts, so the new one records the sources from
        // before the test as those to restore, not the fixture's earlier set.
        installed_.reset();
        installed_.emplace(sources_);
    }

    static std::vector<std::string> titles(const ExpandableNode& node) {
        std::vector<std::string> out;
        // A child without a title shows up as a visible marker, so the list keeps one entry for
        // each child.
        for (const auto& child : node.children()) out.push_back(child->data().value_or("<none>"));
        return out;
    }

    FilterNodeSources sources_;
    std::optional<ScopedFilterNodeSources> installed_;
    int32_t contactCount_ = 0;
    std::vector<std::pair<int32_t, std::string>> groups_;
    std::map<int32_t, Ids> members_;
    Ids ungrouped_;
    std::vector<std::shared_ptr<CityGroupModel>> cities_;
    std::map<int32_t, FilterNodeSources::Texts> properties_;
    std::vector<std::pair<int32_t, std::vector<std::string>>> numbers_;
    bool voipOn_ = false;
};

TEST_F(FilterTreeTest, RowCountsAndLookupsFollowOpenAndHiddenNodes) {
    auto root = std::make_shared<ExpandableNode>();  // no data: shows no row of its own
    root->setIsExpanded(true);
    auto a = std::make_shared<LeafNode>(std::string("a"));
    auto parent = std::make_shared<ExpandableNode>(std::string("parent"));
    auto c = std::make_shared<LeafNode>(std::string("c"));
    root->addChild(a);
    root->addChild(parent);
    root->addChild(c);
    auto inner = std::make_shared<LeafNode>(std::string("inner"));
    parent->addChild(inner);
    EXPECT_EQ(2, inner->depth());

    // The rows are a, parent and c. The root adds none for itself, and inner does not count while
    // its parent is closed.
    EXPECT_EQ(3, root->totalVisibleItemCount());
    EXPECT_EQ(a, root->visibleItemAtIndex(0));
    EXPECT_EQ(c, root->visibleItemAtIndex(2));
    EXPECT_EQ(nullptr, root->visibleItemAtIndex(3));  // index equal to the count
    EXPECT_EQ(nullptr, root->visibleItemAtIndex(-1));

    parent->setIsExpanded(true);  // a parent directly above its children
    // Opening the parent adds inner: a, parent, inner, c.
    EXPECT_EQ(4, root->totalVisibleItemCount());
    EXPECT_EQ(parent, root->visibleItemAtIndex(1));
    EXPECT_EQ(inner, root->visibleItemAtIndex(2));

    a->setHidden(true);  // a hidden leaf counts 0
    EXPECT_EQ(0, a->totalVisibleItemCount());
    parent->setHidden(true);  // a hidden open parent counts its children only
    EXPECT_EQ(1, parent->totalVisibleItemCount());
    // What remains is inner and c: a is hidden, and the hidden parent gives up its own row while
    // its open child keeps one.
    EXPECT_EQ(2, root->totalVisibleItemCount());
    EXPECT_EQ(inner, root->visibleItemAtIndex(0));
}

TEST_F(FilterTreeTest, EqualityAndSearch) {
    auto group = std::make_shared<LeafNode>(std::string("Family (2)"));
    group->setNodeDescription("Family");
    auto city = std::make_shared<CityNode>(std::string("Family (9)"));  // another kind, one description
    city->setNodeDescription("Family");
    // Equality goes by nodeDescription, not by kind or title: the titles differ in their counts, 2
    // and 9, yet both nodes are described as "Family".
    EXPECT_TRUE(group->isEqual(city.get()));
    auto bare1 = std::make_shared<LeafNode>(), bare2 = std::make_shared<LeafNode>();
    // Two nodes without a description do not match each other; such a node equals itself alone.
    EXPECT_FALSE(bare1->isEqual(bare2.get()));
    EXPECT_TRUE(bare1->isEqual(bare1.get()));
    EXPECT_FALSE(bare1->isEqual(nullptr));

    auto root = std::make_shared<ExpandableNode>();
    auto closed = std::make_shared<ExpandableNode>(std::string("My group"));  // never opened
    root->addChild(closed);
    closed->addChild(group);
    // The lookup takes any equal node as its key and returns the one in the tree, so searching
    // with the city gives back the group. It also descends into a parent that was never opened.
    EXPECT_EQ(group, root->isNodeExist(city));
    group->setHidden(true);
    // A hidden node is not found, even though it is still a child in the tree.
    EXPECT_EQ(nullptr, root->isNodeExist(city));
    EXPECT_EQ(nullptr, root->isNodeExist(nullptr));
}

TEST_F(FilterTreeTest, StringNumberPairShowsTheCount) {
    EXPECT_EQ("Beijing (12)", StringNumberPair("Beijing", 12).stringNumberPair());
    // A count of zero is still written out, not dropped.
    EXPECT_EQ("Beijing (0)", StringNumberPair("Beijing", 0).stringNumberPair());
}

TEST_F(FilterTreeTest, LoadsStartOnceAndEveryBeginHasAnEnd) {
    auto node = std::make_shared<CountingNode>();
    auto delegate = std::make_shared<RecordingLoadDelegate>();
    node->setLoadDataDelegate(delegate);
    node->loadDataAsync();
    node->loadDataAsync();  // refused: one is queued
    EXPECT_TRUE(node->isDataLoading());
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ(1, node->loads.load());
    EXPECT_TRUE(node->isDataLoaded());
    EXPECT_FALSE(node->isDataLoading());
    EXPECT_EQ(2u, node->children().size());
    // The refused second call reported nothing, so the delegate heard one begin and one end for
    // two calls.
    EXPECT_EQ(1, delegate->begins);
    EXPECT_EQ(1, delegate->ends);
    node->loadDataSync();  // loaded: refused too
    EXPECT_EQ(1, node->loads.load());

    // A refresh while a load is queued drops the children at once; both loads report.
    node->refreshDataAsync();
    node->refreshDataAsync();
    EXPECT_TRUE(node->children().empty());
    ASSERT_TRUE(platform::pumpUntilIdle());
    // One first load plus two refreshes make three. Unlike loadDataAsync, a refresh is not refused
    // while another load is queued or when the node is already loaded.
    EXPECT_EQ(3, node->loads.load());
    EXPECT_EQ(2u, node->children().size());
    EXPECT_EQ(3, delegate->begins);
    EXPECT_EQ(3, delegate->ends);
}

TEST_F(FilterTreeTest, ABurstOfChangesGivesOneRefreshAndWorkerChangesRunOnTheMainQueue) {
    auto node = std::make_shared<CountingNode>();
    node->observePersonDataChange();
    for (int i = 0; i < 10; ++i) platform::NotificationCenter::defaultCenter().post(N_PERSON_DATA_CHANGED);
    ASSERT_TRUE(platform::pumpUntilIdle());
    // The ten posts come before the queue runs, so they fold into the one pending refresh. The
    // flag must be clear afterwards, or the next change would be swallowed.
    EXPECT_EQ(1, node->loads.load());
    EXPECT_FALSE(node->isRefreshPending());
    platform::NotificationCenter::defaultCenter().post(N_PERSON_DATA_CHANGED);  // after the end notice
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ(2, node->loads.load());

    // Posted on a worker: nothing changes there; the main queue refreshes.
    auto kept = node->children();
    std::thread worker([] { platform::NotificationCenter::defaultCenter().post(N_PERSON_DATA_CHANGED); });
    // After the join the post has fully returned, while the main queue has not been pumped yet;
    // the comparison below thus sees what the worker's post alone did.
    worker.join();
    EXPECT_EQ(kept, node->children());
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ(3, node->loads.load());
}

TEST_F(FilterTreeTest, RootHoldsTheSevenKindsInOrderAndKeepsItsFirstDelegate) {
    contactCount_ = 4;
    // One note is needed for the note node to stay visible; without it the visible row count
    // further down would be four instead of five.
    properties_[platform::ab::kPersonNoteProperty] = {{1, "call back"}};
    auto first = std::make_shared<RecordingLoadDelegate>();
    auto root = SmartGroupNode::smartGroupNodeWithDelegate(first);
    EXPECT_TRUE(root->children().empty());  // waits for the engine
    EXPECT_EQ(nullptr, root->defaultNode());
    auto other = std::make_shared<RecordingLoadDelegate>();
    EXPECT_EQ(root, SmartGroupNode::smartGroupNodeWithDelegate(other));
    // Asking again with another delegate returns the same root and does not replace the delegate.
    EXPECT_EQ(first, root->loadDataDelegate());

    platform::NotificationCenter::defaultCenter().post(N_ENGINE_INIT);
    ASSERT_TRUE(platform::pumpUntilIdle());
    std::vector<FilterNodeKind> kinds;
    for (const auto& child : root->children()) kinds.push_back(child->kind());
    EXPECT_EQ((std::vector<FilterNodeKind>{FilterNodeKind::AllContacts, FilterNodeKind::MembersGroup,
                                           FilterNodeKind::CityGroup, FilterNodeKind::CompanyGroup,
                                           FilterNodeKind::ProductUsers, FilterNodeKind::RecentlyCreated,
                                           FilterNodeKind::Note}),
              kinds);
    EXPECT_EQ(root->children().front(), root->defaultNode());
    EXPECT_EQ(StringNumberPair::format(L("All contacts"), 4), root->defaultNode()->data());
    // Building all seven children counts as a single load for the root's delegate, including the
    // kinds that load as soon as they are made.
    EXPECT_EQ(1, first->begins);
    EXPECT_EQ(1, first->ends);
    EXPECT_EQ(0, other->begins);
    // Product users always hidden; companies hidden without any company.
    EXPECT_EQ(5, root->totalVisibleItemCount());

    // Opening "My group" loads it; its load reaches the root's delegate once.
    groups_ = {{3, "Family"}};
    // Both ids are below 50 and so count as cached, which gives the title "Family (2)".
    members_[3] = {1, 2};
    auto mine = root->children()[1];
    mine->loadDataAsync();
    ASSERT_TRUE(platform::pumpUntilIdle());
    // The group node has no delegate set here; its begin and end arrive through ForwardingNode at
    // the root's delegate, raising both counts from one to two.
    EXPECT_EQ(2, first->begins);
    EXPECT_EQ(2, first->ends);
    ASSERT_EQ(1u, mine->children().size());
    auto family = std::dynamic_pointer_cast<GroupNode>(mine->children()[0]);
    ASSERT_TRUE(family);
    EXPECT_EQ(3, family->groupID());
    EXPECT_EQ("Family (2)", family->data());
    EXPECT_EQ(family, root->isNodeExist(family));  // inside a closed parent
}

TEST_F(FilterTreeTest, GroupsListCachedMembersAndUngroupedLast) {
    members_[7] = {60, 61};  // unknown to the cache
    members_[kUngroupedGroupID] = {4, 70, 2};
    ungrouped_ = {9, 8};
    auto unknown = GroupNode::groupNodeForGroupIDAndGroupName(7, "Club");
    EXPECT_EQ("Club (0)", unknown->data());
    // An empty list, not a missing one: a missing list means no filter, while an empty one selects
    // no contact.
    EXPECT_EQ(Ids{}, unknown->contactIds());
    auto none = GroupNode::groupNodeForGroupIDAndGroupName(kUngroupedGroupID, "Ungrouped");
    // The group's own members come first, without the uncached 70, followed by the contacts that
    // belong to no group. Both parts keep their source order; nothing is sorted.
    EXPECT_EQ((Ids{4, 2, 9, 8}), none->contactIds());
    EXPECT_EQ("Ungrouped (4)", none->data());
    EXPECT_EQ(FilterNodeKind::Group, none->kind());
}

TEST_F(FilterTreeTest, CitiesBySizeThenLetterWithForeignersAndOthersLast) {
    cities_ = {city("Beijing", 3), city("Shanghai", 5), city("Anqing", 3), city("Others", 2), city("Foreigners", 1)};
    auto node = CityGroupNode::cityGroupNode();
    node->loadDataSync();
    // Shanghai leads with five. Anqing and Beijing tie at three and go by letter. Foreigners and
    // Others hold the last two places in that order whatever their size, so Others follows
    // although it has two contacts against one.
    EXPECT_EQ((std::vector<std::string>{"Shanghai (5)", "Anqing (3)", "Beijing (3)",
                                        StringNumberPair::format(L("Foreigners"), 1),
                                        StringNumberPair::format(L("Others"), 2)}),
              titles(*node));
    // The description is the bare name, so it stays the same when the count in the title changes.
    EXPECT_EQ("Shanghai", node->children()[0]->nodeDescription());
    EXPECT_EQ(5u, std::dynamic_pointer_cast<CityNode>(node->children()[0])->contactIds()->size());

    cities_.clear();  // no contacts: shows and opens to no rows
    node->refreshDataSync();
    EXPECT_TRUE(node->children().empty());
    EXPECT_FALSE(node->hidden());
    ASSERT_TRUE(platform::pumpUntilIdle());
}

TEST_F(FilterTreeTest, CompaniesBySizeThenLetterAndHiddenWithoutAny) {
    properties_[platform::ab::kPersonOrganizationProperty] = {{1, "Bravo"}, {2, "Zed"},   {3, "alpha"},
                                                              {4, "Zed"},   {5, "Bravo"}, {6, "Zed"},
                                                              {7, "alpha"}, {8, "Zed"},   {9, ""}};
    auto node = CompanyGroupNode::companyGroupNode();
    EXPECT_FALSE(node->hidden());
    node->loadDataSync();
    // Zed leads with four, then the two names with two contacts each go by letter without regard
    // to case: a plain byte comparison would put "Bravo" before "alpha". Contact 9 has an empty
    // company and gets no leaf.
    EXPECT_EQ((std::vector<std::string>{"Zed (4)", "alpha (2)", "Bravo (2)"}), titles(*node));
    // The ids of one company keep the order of the property entries.
    EXPECT_EQ((Ids{1, 5}), std::dynamic_pointer_cast<CompanyNode>(node->children()[2])->contactIds());

    properties_[platform::ab::kPersonOrganizationProperty].clear();  // the last company removed
    node->refreshDataSync();
    EXPECT_TRUE(node->children().empty());
    EXPECT_TRUE(node->hidden());
    // Without companies the sorted list is absent, not merely empty.
    EXPECT_FALSE(node->sortedCompanies());

    // Before the property cache is filled the check waits for it.
    sources_.propertyCacheReady = [] { return false; };
    install();
    properties_[platform::ab::kPersonOrganizationProperty] = {{1, "Bravo"}};
    auto waiting = CompanyGroupNode::companyGroupNode();
    // There is a company at this point, and the property cache is not ready, so the node starts
    // out visible.
    EXPECT_FALSE(waiting->hidden());
    properties_[platform::ab::kPersonOrganizationProperty].clear();
    // The notice comes from a worker thread, and the node is checked after the main queue has been
    // pumped. The company was removed before the post, so the check must read the data anew to
    // hide the node.
    std::thread filler([] { platform::NotificationCenter::defaultCenter().post(N_CONTACT_DETAIL_INIT); });
    filler.join();
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_TRUE(waiting->hidden());
}

TEST_F(FilterTreeTest, RecentlyAddedIsOneMonthBackFromTheNewest) {
    properties_[platform::ab::kPersonCreationDateProperty] = {{1, "2014-04-10 09:00:00"},
                                                              {2, "2014-05-20 10:00:00"},
                                                              {3, "2014-04-25 08:00:00"},
                                                              {4, "not a date"},
                                                              {5, "2014-13-01 00:00:00"}};
    auto node = RecentlyCreatedNode::recentlyCreatedNode();
    // The newest contact is from 20 May at 10:00, so the limit is 20 April at 10:00: 25 April is
    // in and 10 April is out. Text that is no date and a date with month 13 are skipped without
    // spoiling the rest.
    EXPECT_EQ((Ids{2, 3}), node->contactIds());
    EXPECT_EQ(StringNumberPair::format(L("Recently added"), 2), node->data());
    // The description is a different text from the title, not the title without its count.
    EXPECT_EQ(L("Recently created"), node->nodeDescription());

    properties_[platform::ab::kPersonCreationDateProperty].push_back(
        {6, "2014-04-20 10:00:00"});  // exactly the threshold
    node->onLoadData();
    // The limit itself belongs to the range, and the added contact is the oldest of the three, so
    // it comes last.
    EXPECT_EQ((Ids{2, 3, 6}), node->contactIds());
    // The month back from 31 March is the end of February.
    properties_[platform::ab::kPersonCreationDateProperty] = {
        {1, "2015-03-31 12:00:00"}, {2, "2015-02-28 12:00:00"}, {3, "2015-02-28 11:59:59"}};
    node->onLoadData();
    // February 2015 has no 31st, so the limit falls on the 28th at 12:00:00. Contact 2 meets it
    // exactly; contact 3 is one second too early.
    EXPECT_EQ((Ids{1, 2}), node->contactIds());
    properties_[platform::ab::kPersonCreationDateProperty].clear();
    node->onLoadData();
    // Without any creation date the node still holds a list, an empty one, so it selects nobody
    // instead of everybody.
    EXPECT_EQ(Ids{}, node->contactIds());
}

TEST_F(FilterTreeTest, NoteCountsNonBlankNotesAndHidesWithoutAny) {
    properties_[platform::ab::kPersonNoteProperty] = {{1, " \n\t "}, {2, "  met at the fair\n"}};
    auto node = NoteNode::noteNode();
    // Contact 1's note consists of white space and does not count; contact 2's has text between
    // its blanks.
    EXPECT_EQ(Ids{2}, node->contactIds());
    EXPECT_FALSE(node->hidden());
    EXPECT_EQ(L("Note"), node->nodeDescription());
    properties_[platform::ab::kPersonNoteProperty] = {{1, "  \n"}};
    node->onLoadData();
    // The remaining note is blank, which hides the node just as having no notes would.
    EXPECT_TRUE(node->hidden());
}

TEST_F(FilterTreeTest, ProductUsersStayHiddenYetServeTheirIds) {
    numbers_ = {{1, {"13800000000", "18600000001", "18600000002"}}, {2, {"13900000000"}}, {3, {"18600000003"}}};
    voipOn_ = true;
    auto node = ZuvisNode::node();
    EXPECT_EQ(node, ZuvisNode::getNode());
    // Contact 1 has two matching numbers but is listed once; contact 2 has none and is left out.
    EXPECT_EQ((Ids{1, 3}), node->contactIds());
    EXPECT_TRUE(node->hidden());
    EXPECT_EQ(StringNumberPair::format(L("voip_fennick_user_friend"), 2), node->data());

    numbers_.push_back({4, {"18600000004"}});
    node->onZuviChanges();  // synchronous
    // No pump stands between the call and this check, so the new contact must be in the list when
    // onZuviChanges returns.
    EXPECT_EQ((Ids{1, 3, 4}), node->contactIds());
    EXPECT_TRUE(node->hidden());

    voipOn_ = false;  // free calls off: the ids stay as they were
    // The numbers are emptied so that a refresh that ran regardless would leave no ids; finding 1,
    // 3 and 4 afterwards shows that the switch held it back.
    numbers_.clear();
    platform::NotificationCenter::defaultCenter().post(N_VOIP_LOGINOUT_NOTIFICATION);
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ((Ids{1, 3, 4}), node->contactIds());
    EXPECT_TRUE(node->hidden());
}

}  // namespace
