/*
 * Builds the filter tree of the contacts: the root adds seven kinds of node, and each takes its
 * contact ids and its counted title from FilterNodeSources. Factories create a node, give it a
 * first title and then register its observers, which need a shared owner. Later changes come back
 * as reloads, or as a new title for the all-contacts node. The root and the latest product-user
 * node are kept in two globals under one mutex, so that other nodes can forward load notices to
 * the root. Descriptions hold names without counts, so a rebuilt node still equals its predecessor
 * when its count has changed.
 */
#include "app/contactlist/FilterNodeKinds.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <tuple>

#include "app/contactlist/FilterNodeSources.h"
#include "app/contactlist/StringNumberPair.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactPropertyCacheManager.h"
#include "app/contacts/GroupModel.h"
#include "app/contacts/GroupedContactsModel.h"
#include "app/contacts/SectionIndexLetters.h"
#include "app/foundation/settings/AppSettingsModel.h"
#include "app/search/CityGroupModel.h"
#include "platform/addressbook/ABPerson.h"
#include "platform/base/Mutex.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/Localization.h"

namespace {

// Held only to read or swap the two pointers or to create the bare root; notices and source
// queries run outside it.
platform::Mutex gNodesMutex;
std::shared_ptr<SmartGroupNode> gRoot GUARDED_BY(gNodesMutex);
std::shared_ptr<ZuvisNode> gProductUsers GUARDED_BY(gNodesMutex);

using platform::L;

uint32_t indexLetterOf(const std::string& text) { return sectionIndexLetterOfCodePoint(firstCodePointOfString(text)); }

// Civil date and time as one comparable number of seconds (no time zone: the texts carry
// none and are compared with each other only).
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
    // The year is counted from March, which puts the leap day at its end. January 2024 thus
    // belongs to year 2023.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted first to round down. January
    // of year 0 becomes year -1 and falls in era -1.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Day within the March-based year: 1 March gives 0 and 29 February gives 337 + 28 = 365.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // The last constant makes 1970-01-01 day 0: 4 * 146097 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

// The month must be 1 to 12, since it indexes the table. The year 2000 has a 29-day February, 1900
// does not.
int daysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) return 29;
    return days[m - 1];
}

struct CivilTime {
    int year, month, day, hour, minute, second;
    int64_t key() const {
        return daysFromCivil(year, month, day) * 86400 + int64_t(hour) * 3600 + minute * 60 + second;
    }
};

// "yyyy-MM-dd HH:mm:ss"; none for any other text.
std::optional<CivilTime> parseCreationDate(const std::string& text) {
    static const char pattern[] = "dddd-dd-dd dd:dd:dd";
    // The array size includes the closing null, so the text must have exactly 19 characters, and
    // the loop below stays inside the pattern.
    if (text.size() != sizeof(pattern) - 1) return std::nullopt;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
        if (pattern[i] == 'd' ? !digit : text[i] != pattern[i]) return std::nullopt;
    }
    // The loop has proved these positions to be digits, so stoi cannot throw.
    auto num = [&](size_t at, size_t n) { return std::stoi(text.substr(at, n)); };
    CivilTime t{num(0, 4), num(5, 2), num(8, 2), num(11, 2), num(14, 2), num(17, 2)};
    // The month is tested before daysInMonth uses it as an index. A text such as 2023-02-29
    // 00:00:00 has the right shape but is refused here.
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > daysInMonth(t.year, t.month) || t.hour > 23 ||
        t.minute > 59 || t.second > 59)
        return std::nullopt;
    return t;
}

// One calendar month earlier, the day kept within the shorter month.
CivilTime oneMonthBefore(CivilTime t) {
    if (--t.month == 0) {
        t.month = 12;
        --t.year;
    }
    // 31 March 2024 becomes 29 February 2024; the time of day stays as it was.
    t.day = std::min(t.day, daysInMonth(t.year, t.month));
    return t;
}

std::string trimmed(const std::string& text) {
    // The cast below is needed because isspace is undefined for negative char values, which bytes
    // of non-ASCII text can be. Text of white space alone ends with b equal to e and gives an
    // empty string.
    size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    return text.substr(b, e - b);
}

// Runs the task before returning when already on the main queue; from elsewhere it returns at once
// and the task runs later.
void onMain(std::function<void()> task) {
    if (platform::Queue::main()->isCurrent()) return task();
    platform::Queue::main()->async(std::move(task));
}

}  // namespace

// Root

std::shared_ptr<SmartGroupNode> SmartGroupNode::smartGroupNodeWithDelegate(
    const std::shared_ptr<LoadDataDelegate>& delegate) {
    std::shared_ptr<SmartGroupNode> root;
    {
        platform::MutexLock lock(gNodesMutex);
        // A later caller gets the existing root and its delegate is ignored; setLoadDataDelegate
        // on the root replaces the first one.
        if (gRoot) return gRoot;
        root = std::make_shared<SmartGroupNode>();
        // A closed root would leave its children out of the row count.
        root->setIsExpanded(true);
        gRoot = root;
    }
    // Set before the refresh starts, so the begin notice of the first load already reaches the
    // delegate.
    root->setLoadDataDelegate(delegate);
    if (FilterNodeSources::current().engineInited())
        root->refreshDataAsync();
    else
        root->observeForRefresh(N_ENGINE_INIT);
    return root;
}

std::shared_ptr<SmartGroupNode> SmartGroupNode::existing() {
    platform::MutexLock lock(gNodesMutex);
    return gRoot;
}

void SmartGroupNode::resetForTesting() {
    std::shared_ptr<SmartGroupNode> root;
    std::shared_ptr<ZuvisNode> users;
    {
        platform::MutexLock lock(gNodesMutex);
        // Moved into locals declared outside the block, so that if these are the last references
        // the nodes are destroyed after the mutex is released.
        root = std::move(gRoot);
        users = std::move(gProductUsers);
    }
}

// Null until the first load has run, and again between a reset and the load that follows it.
ExpandableNode::Ptr SmartGroupNode::defaultNode() const {
    auto all = children();
    return all.empty() ? nullptr : all.front();
}

// The order of these calls is the row order, and defaultNode relies on the first. All seven are
// new objects on each load, so state set on the old ones, such as being open, is not carried over.
void SmartGroupNode::onLoadData() {
    addChild(AllContactsNode::allContactsNode());
    addChild(MembersGroupNode::membersGroupNode());
    addChild(CityGroupNode::cityGroupNode());
    addChild(CompanyGroupNode::companyGroupNode());
    addChild(ZuvisNode::node());
    addChild(RecentlyCreatedNode::recentlyCreatedNode());
    addChild(NoteNode::noteNode());
}

// Takes a copy of the root and releases the mutex before the delegate is called, so the delegate
// may ask for the root itself. Without a root nothing happens.
void ForwardingNode::forwardBegin() {
    if (auto root = SmartGroupNode::existing()) root->notifyBeginLoad();
}

void ForwardingNode::forwardEnd() {
    // The delegate is handed the root, not the node whose load ended.
    if (auto root = SmartGroupNode::existing()) root->notifyEndLoad();
}

// All contacts

std::shared_ptr<AllContactsNode> AllContactsNode::allContactsNode() {
    auto node = std::make_shared<AllContactsNode>();
    node->updateTitle();
    node->setNodeDescription("all_contacts");
    node->setImageName("f");
    node->observePersonDataChange();
    return node;
}

void AllContactsNode::updateTitle() {
    setData(StringNumberPair::format(L("All contacts"), FilterNodeSources::current().contactCount()));
}

// Only the count in the title depends on the change, so there is no reload and no begin or end
// notice. The captured pointer keeps the node alive until the task runs.
void AllContactsNode::onPersonDataChange() {
    auto self = std::static_pointer_cast<AllContactsNode>(shared_from_this());
    onMain([self] { self->updateTitle(); });
}

// My group and its groups

std::shared_ptr<MembersGroupNode> MembersGroupNode::membersGroupNode() {
    auto node = std::make_shared<MembersGroupNode>();
    node->setData(L("My group"));
    node->setImageName("c");
    // These names share the pending flag with the person changes below, so a burst across several
    // names gives one reload.
    for (const char* name : {N_GROUP_MEMBER_MODEL_RELOADED, N_GROUP_MODEL_CHANGED, N_PERSON_GROUP_CHANGE,
                             N_GROUP_MODEL_REORDERED, N_GROUP_NODE_DELETED})
        node->observeForChange(name);
    node->observePersonDataChange();
    return node;
}

void MembersGroupNode::onLoadData() {
    for (const auto& [id, name] : FilterNodeSources::current().groups())
        addChild(GroupNode::groupNodeForGroupIDAndGroupName(id, name));
}

std::shared_ptr<GroupNode> GroupNode::groupNodeForGroupIDAndGroupName(int32_t groupID, const std::string& name) {
    auto node = std::make_shared<GroupNode>();
    node->groupID_ = groupID;
    node->groupName_ = name;
    // Called directly and not through loadData: the title and ids are ready when the node is
    // attached, without load notices or a change of the load flags.
    node->onLoadData();
    return node;
}

void GroupNode::onLoadData() {
    const auto sources = FilterNodeSources::current();
    Ids ids;
    // Members missing from the contact cache are left out, so the count in the title matches the
    // ids kept.
    for (int32_t id : sources.groupMembers(groupID_))
        if (sources.isCachedContact(id)) ids.push_back(id);
    if (groupID_ == kUngroupedGroupID) {
        // These are appended as the source gives them, without the cache test above.
        const auto ungrouped = sources.ungroupedMembers();
        ids.insert(ids.end(), ungrouped.begin(), ungrouped.end());
    }
    // The size has to be read before the ids are moved away on the next line.
    setData(StringNumberPair::format(groupName_, static_cast<int64_t>(ids.size())));
    setContactIds(std::move(ids));
    setNodeDescription(groupName_);
}

// Cities

std::shared_ptr<CityGroupNode> CityGroupNode::cityGroupNode() {
    auto node = std::make_shared<CityGroupNode>();
    node->setData(L("Cities group"));
    node->setImageName("d");
    node->observePersonDataChange();
    return node;
}

std::shared_ptr<CityNode> CityNode::cityNodeWithName(const std::string& title) {
    return std::make_shared<CityNode>(title);
}

void CityGroupNode::onLoadData() {
    auto groups = FilterNodeSources::current().cityGroups();
    // Null groups must go before the sort, whose comparison dereferences both sides.
    groups.erase(std::remove(groups.begin(), groups.end(), nullptr), groups.end());
    // Larger cities come first and equal counts go by index letter. Cities equal in both keep the
    // order of the source.
    std::stable_sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) {
        const size_t na = a->contactIDs().size(), nb = b->contactIDs().size();
        if (na != nb) return na > nb;
        return indexLetterOf(a->cityName()) < indexLetterOf(b->cityName());
    });
    // Held back so that they end the list whatever their counts. With Others at 9 and two cities
    // at 5, the two cities still come first.
    std::shared_ptr<CityNode> foreigners, others;
    for (const auto& group : groups) {
        std::string name = group->cityName();
        const bool foreign = name == "Foreigners", other = name == "Others";
        // Translated only after the comparisons, which need the untranslated names.
        if (foreign || other) name = L(name);
        auto node = CityNode::cityNodeWithName(
            StringNumberPair::format(name, static_cast<int64_t>(group->contactIDs().size())));
        node->setNodeDescription(name);
        node->setContactIds(group->contactIDs());
        if (foreign)
            foreigners = node;
        else if (other)
            others = node;
        else
            addChild(node);
    }
    if (foreigners) addChild(foreigners);
    if (others) addChild(others);
}

// Companies

std::shared_ptr<CompanyGroupNode> CompanyGroupNode::companyGroupNode() {
    auto node = std::make_shared<CompanyGroupNode>();
    node->setData(L("Companies group"));
    node->setImageName("b");
    node->observePersonDataChange();
    // With the cache filled the answer is known now; otherwise the node waits for the notice that
    // the fill has ended.
    if (FilterNodeSources::current().propertyCacheReady()) {
        node->itemHiddenCheck();
    } else {
        // The property cache tells from its own fill thread; the flag changes on the main one.
        platform::NotificationCenter::defaultCenter().addObserver<CompanyGroupNode>(
            node, N_CONTACT_DETAIL_INIT, nullptr, [](CompanyGroupNode& n, const platform::Notification&) {
                // Holds the node across the hop to the main queue, where it could otherwise be
                // gone when the task runs.
                auto self = std::static_pointer_cast<CompanyGroupNode>(n.shared_from_this());
                onMain([self] { self->itemHiddenCheck(); });
            });
    }
    return node;
}

// A first answer before any load: it asks only whether there are entries. onLoadData decides again
// once empty texts have been dropped.
void CompanyGroupNode::itemHiddenCheck() {
    setHidden(FilterNodeSources::current().propertyTexts(platform::ab::kPersonOrganizationProperty).empty());
}

void CompanyGroupNode::loadCompanies() {
    std::map<std::string, Ids> companies;
    // Companies are told apart by their exact text, so Bakery and bakery become two entries.
    for (const auto& [id, text] : FilterNodeSources::current().propertyTexts(platform::ab::kPersonOrganizationProperty))
        if (!text.empty()) companies[text].push_back(id);
    if (companies.empty()) {
        // An empty optional marks that there are no companies; the dictionary is then not read by
        // onLoadData.
        sortedCompanies_.reset();
        return;
    }
    std::vector<std::string> names;
    for (const auto& entry : companies) names.push_back(entry.first);
    // Ordered by size, then index letter, then first code point. The names come from a map in byte
    // order, and the stable sort keeps that order for names still equal.
    std::stable_sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
        const size_t na = companies[a].size(), nb = companies[b].size();
        if (na != nb) return na > nb;
        const uint32_t ca = firstCodePointOfString(a), cb = firstCodePointOfString(b);
        return std::make_tuple(sectionIndexLetterOfCodePoint(ca), ca) <
               std::make_tuple(sectionIndexLetterOfCodePoint(cb), cb);
    });
    // Moved only now, because the comparison above reads the counts from this map.
    companiesDictionary_ = std::move(companies);
    sortedCompanies_ = std::move(names);
}

std::shared_ptr<CompanyNode> CompanyNode::companyNodeWithNameAndIds(const std::string& title, Ids ids) {
    auto node = std::make_shared<CompanyNode>(title);
    node->setContactIds(std::move(ids));
    return node;
}

void CompanyGroupNode::onLoadData() {
    loadCompanies();
    if (sortedCompanies_) {
        for (const auto& name : *sortedCompanies_) {
            const auto& ids = companiesDictionary_[name];
            auto node =
                CompanyNode::companyNodeWithNameAndIds(StringNumberPair::format(name, int64_t(ids.size())), ids);
            node->setNodeDescription(name);
            addChild(node);
        }
    }
    // Also brings the row back when companies appear after a load that found none.
    setHidden(!sortedCompanies_ || sortedCompanies_->empty());
}

// Product users

ZuvisNode::~ZuvisNode() = default;  // the directory holds its listeners weakly

LeafNodeWithContactIds::Ids ZuvisNode::getContactsIds() {
    const auto sources = FilterNodeSources::current();
    Ids ids;
    for (const auto& [id, numbers] : sources.contactNumbers()) {
        for (const auto& number : numbers) {
            // One number answered with 1 is enough, and the break keeps a contact with two such
            // numbers from being listed twice.
            if (sources.productUserAnswer(number) == 1) {
                ids.push_back(id);
                break;
            }
        }
    }
    return ids;
}

std::shared_ptr<ZuvisNode> ZuvisNode::node() {
    auto node = std::make_shared<ZuvisNode>();
    node->refreshIds(getContactsIds());
    node->setNodeDescription(L("voip_fennick_user_friend"));
    node->setImageName("voip_fennick_user_log@2x.png");
    node->observeForRefresh(N_REFRESH_IS_VOIP_ON);
    node->observeForRefresh(N_VOIP_LOGINOUT_NOTIFICATION);
    ZuviMembersManager::addListener(std::static_pointer_cast<ZuvisChangeDelegate>(node));
    node->observePersonDataChange();
    node->setHidden(true);
    // Taken last, so that the queries and registrations above run without the mutex. A node from
    // an earlier load of the root is replaced here.
    platform::MutexLock lock(gNodesMutex);
    gProductUsers = node;
    return node;
}

std::shared_ptr<ZuvisNode> ZuvisNode::getNode() {
    platform::MutexLock lock(gNodesMutex);
    return gProductUsers;
}

void ZuvisNode::refreshIds(const Ids& ids) {
    setContactIds(ids);
    setData(StringNumberPair::format(L("voip_fennick_user_friend"), static_cast<int64_t>(ids.size())));
    setHidden(true);
}

void ZuvisNode::onLoadData() {
    const auto ids = getContactsIds();
    if (!FilterNodeSources::current().voipOn() || ids.empty()) {
        setHidden(true);
        return;
    }
    refreshIds(ids);
}

// Replaces the base handler and its pending flag, so each change asks for a refresh, but only
// while voipOn holds.
void ZuvisNode::onPersonDataChange() {
    if (FilterNodeSources::current().voipOn()) refreshDataAsync();
}

void ZuvisNode::onZuviChanges() {
    // The directory tells its listeners on the main queue; the refresh relies on it.
    assert(platform::Queue::main()->isCurrent());
    // On the main queue this runs directly, so the load has finished when the call returns.
    refreshDataSync();
}

// Recently added

std::shared_ptr<RecentlyCreatedNode> RecentlyCreatedNode::recentlyCreatedNode() {
    auto node = std::make_shared<RecentlyCreatedNode>();
    node->setImageName("h");
    // Fills the title and ids before the first change arrives; the observer is registered
    // afterwards.
    node->onLoadData();
    node->observePersonDataChange();
    return node;
}

void RecentlyCreatedNode::onLoadData() {
    std::vector<std::pair<CivilTime, int32_t>> dated;
    // Entries whose text is not a full, valid date are skipped and do not count.
    for (const auto& [id, text] : FilterNodeSources::current().propertyTexts(platform::ab::kPersonCreationDateProperty))
        if (auto t = parseCreationDate(text)) dated.emplace_back(*t, id);
    // Newest first; the window is one calendar month back from the newest.
    std::stable_sort(dated.begin(), dated.end(),
                     [](const auto& a, const auto& b) { return a.first.key() > b.first.key(); });
    Ids ids;
    if (!dated.empty()) {
        // The window hangs on the newest contact, not on today. With the newest at 2024-03-31
        // 10:00:00 the limit is 2024-02-29 10:00:00; a contact of exactly that second is kept, one
        // a second older is not.
        const int64_t threshold = oneMonthBefore(dated.front().first).key();
        for (const auto& [time, id] : dated)
            if (time.key() >= threshold) ids.push_back(id);
    }
    setData(StringNumberPair::format(L("Recently added"), static_cast<int64_t>(ids.size())));
    // Differs from the title on purpose of comparison: it carries no count, so it stays equal from
    // load to load.
    setNodeDescription(L("Recently created"));
    setContactIds(std::move(ids));
}

// Note

std::shared_ptr<NoteNode> NoteNode::noteNode() {
    auto node = std::make_shared<NoteNode>();
    node->setImageName("i");
    node->onLoadData();
    node->observePersonDataChange();
    return node;
}

void NoteNode::onLoadData() {
    Ids ids;
    // A note of blanks or line breaks alone counts as no note.
    for (const auto& [id, text] : FilterNodeSources::current().propertyTexts(platform::ab::kPersonNoteProperty))
        if (!trimmed(text).empty()) ids.push_back(id);
    setNodeDescription(L("Note"));
    setData(StringNumberPair::format(L("Note group"), static_cast<int64_t>(ids.size())));
    // Must be read before the move below; the row disappears when no contact has a note and
    // returns with the first one.
    setHidden(ids.empty());
    setContactIds(std::move(ids));
}
