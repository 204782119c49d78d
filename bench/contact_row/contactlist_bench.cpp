// The contacts tab's rows and filter nodes on the synthetic book of 20,000 people (a third
// of them product users, free calls on), all data in memory:
// - a contact row refilled from a cached contact, cycling the display types (nothing, the
//   note, the creation time), and a search row refilled from a hit (name letters or number
//   digits coloured): goal under 0.5 ms each;
// - the product-user scan over every contact's numbers, and each top-level filter node's
//   load on the main queue: goal under 16 ms each;
// - the all-contacts list with 20 favourites: a refresh's rebuild of the sections (off the
//   main thread, goal under 150 ms), its main-thread part (goal under 16 ms), and the list
//   scrolled by injected pans (goal under 2 ms a step).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "bench/support/SetUp.h"
#include "app/contactlist/ui/AllViewController.h"
#include "app/contactlist/ui/ContactItemCell.h"
#include "app/contactlist/ui/ContactSearchResultCell.h"
#include "app/contactlist/FilterNodeKinds.h"
#include "app/contactlist/FilterNodeSources.h"
#include "app/contactlist/testing/ScopedFilterNodeSources.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/ContactModelNew.h"
#include "app/contacts/Favorites.h"
#include "app/contacts/PhoneDataModel.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/foundation/database/DataBaseModel.h"
#include "app/numbers/PhoneNumber.h"
#include "app/search/CityGroupModel.h"
#include "app/search/SearchItemModel.h"
#include "app/uikit/testing/FakeAppContext.h"
#include "app/voip/ZuviMembersManager.h"
#include "app/voip/ZuviNumbersDBA.h"
#include "bench/support/RowBench.h"
#include "platform/addressbook/ABPerson.h"
#include "platform/dispatch/Pump.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace {

constexpr int kPeople = 20'000;
using Ids = std::vector<int32_t>;

// The synthetic book in memory: the contact cache, the product-user directory and the
// filter nodes' sources.
class Book {
public:
    Book() : device_("contactlist", DIALER_GENERATED_DIR) {
        ContactCacheDataManager::resetForTesting();
        DataBaseModel::instance();
        ZuviMembersManager::resetForTesting();
        UserDefaultsManager::setBoolValueForKey(true, "IS_VOIP_ON");
        std::vector<ZuviNumbersDBA::Answer> answers;
        for (int i = 0; i < kPeople; ++i) {
            const int32_t id = i + 1;
            std::vector<std::string> numbers{bench::personNumber(i, 0)};
            if (i % 4 == 0) numbers.push_back(bench::personNumber(i, 1));
            ContactCacheDataModel::Phones phones;
            for (const auto& n : numbers) phones.push_back(std::make_shared<PhoneDataModel>(n));
            auto contact =
                ContactCacheDataModel::initWithPersonIDFullNameLastUpdatePhone(id, bench::personName(i), 0, phones);
            const std::string created = "2014-" + two(1 + i % 12) + "-" + two(1 + i % 28) + " 10:00:00";
            contact->setCreateDate(created);
            if (i % 5 == 0) contact->setNote(std::string("met at the spring fair"));
            ContactCacheDataManager::instance()->addItemByID(contact);
            contacts_.push_back(contact);
            if (i % 3 == 0) {
                products_.insert(numbers.back());
                answers.push_back({PhoneNumber::getNormalizedNumberOf(numbers.back()), true});
            }
            numbers_.emplace_back(id, numbers);
            dates_.emplace_back(id, created);
            if (i % 3 == 0) companies_.emplace_back(id, "公司" + std::to_string(i % 200));
            if (i % 5 == 0) notes_.emplace_back(id, "met at the spring fair");
            (i % 2 ? ungrouped_ : members_[i % 20]).push_back(id);
        }
        ZuviMembersManager::storeAnswers(answers);  // one transaction
        for (int c = 0; c < 34; ++c) {
            auto city = std::make_shared<CityGroupModel>();
            city->setCityName("City " + std::to_string(c));
            Ids ids;
            for (int32_t id = c + 1; id <= kPeople; id += 34) ids.push_back(id);
            city->setContactIDs(ids);
            cities_.push_back(city);
        }
        FilterNodeSources s;
        s.engineInited = [] { return true; };
        s.contactCount = [] { return kPeople; };
        s.isCachedContact = [](int32_t id) { return id >= 1 && id <= kPeople; };
        s.groups = [] {
            std::vector<std::pair<int32_t, std::string>> out;
            for (int g = 0; g < 20; ++g) out.emplace_back(g, "Group " + std::to_string(g));
            return out;
        };
        s.groupMembers = [this](int32_t id) { return members_[id]; };
        s.ungroupedMembers = [this] { return ungrouped_; };
        s.cityGroups = [this] { return cities_; };
        s.propertyCacheReady = [] { return true; };
        s.propertyTexts = [this](int32_t property) {
            if (property == platform::ab::kPersonOrganizationProperty) return companies_;
            if (property == platform::ab::kPersonNoteProperty) return notes_;
            return dates_;
        };
        s.contactNumbers = [this] { return numbers_; };
        s.productUserAnswer = [this](const std::string& n) { return products_.count(n) ? 1 : 0; };
        s.voipOn = [] { return true; };
        sources_.emplace(std::move(s));
    }
    // Made once for the whole run (kept to the end of the process).
    static Book& shared() {
        static Book* book = new Book;
        return *book;
    }
    const std::vector<std::shared_ptr<ContactCacheDataModel>>& contacts() const { return contacts_; }

private:
    static std::string two(int n) {
        std::string out = std::to_string(n);
        if (out.size() < 2) out.insert(0, "0");
        return out;
    }

    bench::RowDevice device_;
    std::vector<std::shared_ptr<ContactCacheDataModel>> contacts_;
    std::unordered_set<std::string> products_;
    std::vector<std::pair<int32_t, std::vector<std::string>>> numbers_;
    FilterNodeSources::Texts dates_, companies_, notes_;
    std::map<int32_t, Ids> members_;
    Ids ungrouped_;
    std::vector<std::shared_ptr<CityGroupModel>> cities_;
    std::optional<ScopedFilterNodeSources> sources_;  // the filter tree reads the book
};

void BM_RefillContactRow(benchmark::State& state) {
    Book& book = Book::shared();
    auto cell = ContactItemCell::initWithStyle(platform::TableViewCellStyle::Default, std::string("bench"), 0, false,
                                               nullptr, {296, 50});
    cell->setFrame({0, 0, 320, 56});
    size_t i = 0;
    for (auto _ : state) {
        const auto& contact = book.contacts()[i % book.contacts().size()];
        cell->setMemberCellDataWithCacheItemData(contact, static_cast<int>(i % 3));
        cell->layoutSubviews();
        ++i;
    }
}
BENCHMARK(BM_RefillContactRow)->Unit(benchmark::kMicrosecond);

void BM_RefillSearchRow(benchmark::State& state) {
    Book& book = Book::shared();
    std::vector<std::shared_ptr<SearchItemModel>> hits;
    for (size_t i = 0; i < 64; ++i) {
        const auto& contact = book.contacts()[i * 311 % book.contacts().size()];
        auto hit = std::make_shared<SearchItemModel>();
        hit->personID = contact->personID;
        hit->name = contact->fullName.value_or("");
        hit->number = *contact->phones.front()->number();
        if (i % 2 == 0)
            hit->hitNameInfo = {2, 1, 0, 1};
        else
            hit->hitNumberInfo = {3, 4};
        hits.push_back(hit);
    }
    auto cell = ContactSearchResultCell::initWithStyle(platform::TableViewCellStyle::Subtitle, std::string("bench"),
                                                       hits.front());
    cell->setFrame({0, 0, 320, 56});
    size_t i = 0;
    for (auto _ : state) {
        cell->setContactData(hits[i++ % hits.size()]);
        cell->layoutSubviews();
    }
}
BENCHMARK(BM_RefillSearchRow)->Unit(benchmark::kMicrosecond);

void BM_ProductUserScan(benchmark::State& state) {
    Book::shared();
    size_t found = 0;
    for (auto _ : state) found = ZuvisNode::getContactsIds().size();
    state.counters["product_users"] = static_cast<double>(found);
}
BENCHMARK(BM_ProductUserScan)->Unit(benchmark::kMillisecond);

// One top-level node with children made and loaded as the drawer's first open does, on the
// main queue, with whatever the load queues there (the root loads its kinds from the queue).
template <class Make>
void loadNode(benchmark::State& state, Make make) {
    Book::shared();
    size_t children = 0;
    for (auto _ : state) {
        auto node = make();
        node->loadDataSync();
        platform::pumpUntilIdle();
        children = node->children().size();
    }
    state.counters["children"] = static_cast<double>(children);
}

// A leaf node's (re)load of its contact ids.
template <class Node>
void loadLeaf(benchmark::State& state, std::shared_ptr<Node> (*make)()) {
    Book::shared();
    auto node = make();
    for (auto _ : state) {
        node->onLoadData();
        benchmark::DoNotOptimize(node->contactIds());
    }
    platform::pumpUntilIdle();
    state.counters["ids"] = node->contactIds() ? static_cast<double>(node->contactIds()->size()) : 0;
}

// The whole tree's first load: the root and its seven kinds.
void BM_LoadRoot(benchmark::State& state) {
    loadNode(state, [] {
        SmartGroupNode::resetForTesting();
        return SmartGroupNode::smartGroupNodeWithDelegate({});
    });
}
BENCHMARK(BM_LoadRoot)->Unit(benchmark::kMillisecond);

// All contacts holds no ids: its load is its title with the contact count.
void BM_LoadAllContacts(benchmark::State& state) {
    Book::shared();
    for (auto _ : state) benchmark::DoNotOptimize(AllContactsNode::allContactsNode());
    platform::pumpUntilIdle();
}
BENCHMARK(BM_LoadAllContacts)->Unit(benchmark::kMillisecond);

void BM_LoadGroups(benchmark::State& state) {
    loadNode(state, [] { return MembersGroupNode::membersGroupNode(); });
}
BENCHMARK(BM_LoadGroups)->Unit(benchmark::kMillisecond);

void BM_LoadCities(benchmark::State& state) {
    loadNode(state, [] { return CityGroupNode::cityGroupNode(); });
}
BENCHMARK(BM_LoadCities)->Unit(benchmark::kMillisecond);

void BM_LoadCompanies(benchmark::State& state) {
    loadNode(state, [] { return CompanyGroupNode::companyGroupNode(); });
}
BENCHMARK(BM_LoadCompanies)->Unit(benchmark::kMillisecond);

void BM_LoadProductUsers(benchmark::State& state) { loadLeaf(state, &ZuvisNode::node); }
BENCHMARK(BM_LoadProductUsers)->Unit(benchmark::kMillisecond);

void BM_LoadRecentlyAdded(benchmark::State& state) { loadLeaf(state, &RecentlyCreatedNode::recentlyCreatedNode); }
BENCHMARK(BM_LoadRecentlyAdded)->Unit(benchmark::kMillisecond);

void BM_LoadNote(benchmark::State& state) { loadLeaf(state, &NoteNode::noteNode); }
BENCHMARK(BM_LoadNote)->Unit(benchmark::kMillisecond);

// The all-contacts list on a window over the book, with 20 favourites; made once.
class ListScreen {
public:
    static ListScreen& shared() {
        static ListScreen* screen = new ListScreen;
        return *screen;
    }
    std::shared_ptr<AllViewController> list;

private:
    ListScreen() {
        Book::shared();
        std::vector<int32_t> favourites;
        for (int32_t id = 1; id <= 20; ++id) favourites.push_back(id * 97);
        mustSucceed(Favorites::addFavoriteByRecordIdArray(favourites), "adding the favourites");
        window_ = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        window_->makeKeyAndVisible();
        page_ = std::make_shared<platform::ViewController>();
        nav_ = std::make_shared<platform::NavigationController>(page_);
        window_->setRootViewController(nav_);
        context_.navigation = nav_;  // the application's root navigation
        list = std::make_shared<AllViewController>();
        page_->addChildViewController(list);
        page_->view()->addSubview(list->view());
        ContactModelNew::getSharedContactModel()->buildAZtoAllContacts();
        list->refreshView();
        list->all_content_view()->layoutIfNeeded();
        platform::pumpUntilIdle();
    }
    std::shared_ptr<platform::Window> window_;
    std::shared_ptr<platform::ViewController> page_;
    std::shared_ptr<platform::NavigationController> nav_;
    FakeAppContext context_;
};

void BM_ListRebuild(benchmark::State& state) {
    ListScreen::shared();
    for (auto _ : state) ContactModelNew::getSharedContactModel()->buildAZtoAllContacts();
    auto index = ContactModelNew::getSharedContactModel()->index();
    state.counters["sections"] = index ? static_cast<double>(index->keys.size()) : 0;
    state.counters["favourites"] = index && index->contacts.count(ContactModelNew::kFavoriteKey)
                                       ? static_cast<double>(index->contacts.at(ContactModelNew::kFavoriteKey).size())
                                       : 0;
}
BENCHMARK(BM_ListRebuild)->Unit(benchmark::kMillisecond);

// What the main thread does after a rebuild: favourites, placeholder, the copied sections,
// the table reloaded and its visible rows laid out, the index map.
void BM_ListMainThreadPart(benchmark::State& state) {
    auto& list = *ListScreen::shared().list;
    for (auto _ : state) {
        list.refreshView();
        list.all_content_view()->layoutIfNeeded();
    }
    state.counters["rows_drawn"] = static_cast<double>(list.all_content_view()->visibleCells().size());
}
BENCHMARK(BM_ListMainThreadPart)->Unit(benchmark::kMillisecond);

// One step of a finger dragging the list: a move of 8 points a frame and the layout it
// causes (rows coming into view made or reused); a finger that reaches the top lifts after
// a rest and goes down again at the bottom; at the end of the list it goes back to the top.
void BM_ListScrollStep(benchmark::State& state) {
    auto& table = *ListScreen::shared().list->all_content_view();
    const auto frame = table.convertRectToView(table.bounds(), nullptr);
    const double top = frame.origin.y + 40, bottom = std::min(frame.origin.y + frame.size.height, 560.0) - 10;
    double y = bottom, scrolled = 0, last = table.contentOffset().y;
    int finger = platform::EventInjector::touchDown({160, y});
    for (auto _ : state) {
        y -= 8;
        platform::EventInjector::touchMove(finger, {160, y});
        if (y < top) {
            state.PauseTiming();
            platform::EventInjector::advanceClock(0.2);
            platform::EventInjector::touchUp(finger);
            platform::EventInjector::advanceClock(1);
            scrolled += std::abs(table.contentOffset().y - last);
            if (table.contentOffset().y >= table.maximumContentOffset().y) table.setContentOffset({0, 0});
            last = table.contentOffset().y;
            y = bottom;
            finger = platform::EventInjector::touchDown({160, y});
            state.ResumeTiming();
        } else {
            platform::EventInjector::advanceClock(1.0 / 60);
        }
    }
    // Cancelled, not lifted: a finger lifted where it went down would tap what lies there.
    platform::EventInjector::touchCancel(finger);
    platform::EventInjector::advanceClock(1);
    scrolled += std::abs(table.contentOffset().y - last);
    state.counters["scrolled_points"] = scrolled;
}
BENCHMARK(BM_ListScrollStep)->Unit(benchmark::kMicrosecond);

}  // namespace
