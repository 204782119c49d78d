/*
 * Keeps a directory of which phone numbers belong to users of the service and derives from it the
 * lists of contacts who are users or new users. init loads the directory from the number table;
 * notifications then start queries for numbers it doesn't know yet. Answers go to the table first,
 * then to the map and the new-number list in memory, and notifyListeners rebuilds the contact
 * lists before telling the listeners. One mutex guards the directory, another the listeners, and
 * where both are needed the listener mutex is taken first.
 */
#include "app/voip/ZuviMembersManager.h"

#include <algorithm>
#include <atomic>
#include <unordered_map>
#include <unordered_set>

#include "calder/ServiceResult.h"
#include "app/contacts/ContactCacheChangeCommand.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/NotiPersonChangeData.h"
#include "app/contacts/PhoneDataModel.h"
#include "app/contacts/ProductUserLists.h"
#include "app/contacts/SyncContactWhenAppEnterForground.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/net/CalderFeatureExecutor.h"
#include "app/net/Reachability.h"
#include "app/numbers/PhoneNumber.h"
#include "app/voip/ZuviNumbersDBA.h"
#include "platform/base/Mutex.h"
#include "platform/dispatch/Queue.h"
#include "platform/dispatch/Thread.h"
#include "platform/foundation/NotificationCenter.h"

namespace {

using platform::Value;
constexpr const UserDefaultsKeyBool& kFirstVisitKey = UserDefaultsCatalogue::kVoipFirstVisitZuviPageWithAlert;
constexpr const char* kRefreshIsVoipOn = "N_REFRESH_IS_VOIP_ON";
constexpr const char* kRefreshAllViewControllers = "N_REFRESH_ALL_VIEW_CONTROLLER";
constexpr int kDeleted = 1;

// Identifies the directory's registrations with the notification centre.
const char kObserverTag = 0;

struct State {
    platform::Mutex mutex;
    // Keyed by the normalised number. True means a user and false a number known not to be one; a
    // number without an entry has not been answered yet.
    std::unordered_map<std::string, bool> numbers GUARDED_BY(mutex);
    // Numbers that became users since the list was last cleared. applyChanges only appends to it
    // in memory; it reaches the user defaults when generateNewZuviArray runs.
    std::vector<std::string> newNumbers GUARDED_BY(mutex);
    // The user and new-person lists are the contact layer's ProductUserLists, written
    // under this lock so that they change together with the map and the new numbers.

    // The class lock: the listener list, and the rebuild that precedes telling them.
    platform::Mutex listenerMutex ACQUIRED_BEFORE(mutex);
    std::vector<std::weak_ptr<ZuvisChangeDelegate>> listeners GUARDED_BY(listenerMutex);

    // Set by the engine's start notification. Until then checkZuvis does nothing.
    std::atomic<bool> engineReady{false};
    // Held by one sweep over all contacts at a time. The query for a single changed contact
    // neither tests nor sets it.
    std::atomic<bool> busy{false};
};

State& state() {
    // Allocated once and never destroyed, so a block still running on a queue at exit finds the
    // mutexes and the map intact.
    static State* s = new State;
    return *s;
}

bool voipOn() { return UserDefaultsCatalogue::read(UserDefaultsCatalogue::kIsVoipOn); }

void saveNewNumbers(const std::vector<std::string>& numbers) {
    Value::Array list;
    list.reserve(numbers.size());
    for (const auto& n : numbers) list.emplace_back(n);
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kNewZuvierNumberArray, std::move(list));
}

std::vector<std::string> loadNewNumbers() {
    std::vector<std::string> out;
    // A list that was never stored gives an empty result, and entries that are not strings are
    // passed over.
    if (auto list = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kNewZuvierNumberArray))
        for (const auto& v : *list)
            if (v.isString()) out.push_back(v.stringValue());
    return out;
}

// Each cached contact with the China normalised forms of its phones, in order.
struct ContactNumbers {
    int32_t personID = 0;
    std::vector<std::string> numbers;
};

// Reads and normalises every cached phone, so the callers run it before they take the directory
// mutex and match the result under the lock afterwards. A contact without phones gets an entry
// with no numbers.
std::vector<ContactNumbers> cachedContactNumbers() {
    std::vector<ContactNumbers> out;
    auto contacts = ContactCacheDataManager::instance()->getAllCacheContact();
    if (!contacts) return out;
    out.reserve(contacts->size());
    for (const auto& contact : *contacts) {
        if (!contact) continue;
        ContactNumbers entry;
        entry.personID = contact->personID;
        for (const auto& phone : contact->phones)
            if (phone) entry.numbers.push_back(PhoneNumber::getCNnormalNumberOf(phone->number()));
        out.push_back(std::move(entry));
    }
    return out;
}

int32_t flagOf(const State& s, const std::string& normal) REQUIRES(s.mutex) {
    auto it = s.numbers.find(normal);
    // Three answers: 1 for a user, 0 for a known non-user, -1 for a number never answered. Callers
    // rely on 0 and -1 being different to decide what to ask.
    return it == s.numbers.end() ? -1 : (it->second ? 1 : 0);
}

std::vector<int32_t> generateZuviArray() {
    auto& s = state();
    {
        // No number known as a user's: no contact is one, and no number needs normalising.
        platform::MutexLock lock(s.mutex);
        if (std::none_of(s.numbers.begin(), s.numbers.end(), [](const auto& entry) { return entry.second; })) {
            ProductUserLists::setUsers({});
            return {};
        }
    }
    const auto contacts = cachedContactNumbers();
    // The lock was released while the contacts were read, so the matching uses the map as it is
    // now. Publishing the list under the same lock keeps it in step with that map.
    platform::MutexLock lock(s.mutex);
    std::vector<int32_t> users;
    for (const auto& contact : contacts) {
        for (const auto& number : contact.numbers) {
            if (flagOf(s, number) == 1) {
                users.push_back(contact.personID);
                // One matching number is enough; going on would list a contact with two such
                // numbers twice.
                break;
            }
        }
    }
    ProductUserLists::setUsers(users);
    return users;
}

void generateNewZuviArray() {
    auto& s = state();
    {
        platform::MutexLock lock(s.mutex);
        if (s.newNumbers.empty()) return;
    }
    const auto contacts = cachedContactNumbers();
    std::vector<std::string> toSave;
    {
        platform::MutexLock lock(s.mutex);
        // Tested again because removeAllNewZuvier may have emptied the list while the contacts
        // were being read.
        if (s.newNumbers.empty()) return;
        const std::unordered_set<std::string> fresh(s.newNumbers.begin(), s.newNumbers.end());
        std::vector<int32_t> persons;
        for (const auto& contact : contacts) {
            for (const auto& number : contact.numbers) {
                if (fresh.contains(number)) {
                    persons.push_back(contact.personID);
                    break;
                }
            }
        }
        // Adds to the persons already listed instead of replacing them, unlike setUsers for the
        // whole user list.
        ProductUserLists::addNewPersons(persons);
        toSave = s.newNumbers;
    }
    saveNewNumbers(toSave);
}

// Applies stored answers to the map and the new-number list.
void applyChanges(const std::vector<std::pair<std::string, bool>>& changes) {
    if (changes.empty()) return;
    auto& s = state();
    platform::MutexLock lock(s.mutex);
    for (const auto& [number, isUser] : changes) {
        // A later answer for the same number overwrites the earlier one. Turning from user to
        // non-user changes the map only; the number is not taken out of the new-number list.
        s.numbers[number] = isUser;
        if (isUser) s.newNumbers.push_back(number);
    }
}

// With unknownOnly set, only numbers without an answer are asked. Otherwise known non-users are
// asked again as well, since they may have joined; known users are left out in both cases.
void queryUserExistForUnknownOnly(bool unknownOnly) {
    auto& s = state();
    if (!voipOn() || s.busy) return;
    if (Reachability::network() == Reachability::NetworkNone) return;
    platform::Queue::global()->async([unknownOnly] {
        auto& s = state();
        bool idle = false;
        // This is the test that counts. Two calls can both see busy as false above and queue a
        // block each; the exchange lets one of them go on and the other return.
        if (!s.busy.compare_exchange_strong(idle, true)) return;
        const auto contacts = cachedContactNumbers();
        std::vector<std::string> numbers;
        numbers.reserve(contacts.size() + 10);
        {
            platform::MutexLock lock(s.mutex);
            for (const auto& contact : contacts) {
                for (const auto& number : contact.numbers) {
                    // "+86" is 3 characters and a mobile number starting with 1 has 11, which
                    // makes 14. Landlines, short numbers and foreign numbers are skipped.
                    if (number.size() != 14 || !number.starts_with("+861")) continue;
                    const int32_t flag = flagOf(s, number);
                    if (unknownOnly ? flag == -1 : flag != 1) numbers.push_back(number);
                }
            }
        }
        // One answered batch is enough to rebuild and notify, even if a later batch failed. The
        // main queue is used because notifyListeners calls the listeners on the thread it runs on.
        if (ZuviMembersManager::queryZuvisForAllNumber(numbers))
            platform::Queue::main()->async([] { ZuviMembersManager::notifyListeners(); });
        // Cleared only after the last batch, including the pauses between batches. An added early
        // return after the exchange would have to clear it too, or no further sweep could start.
        s.busy = false;
    });
}

void cacheDoneQueryUserExist() {
    state().engineReady = true;
    queryUserExistForUnknownOnly(true);
}

void queryZuvisOnEvent() {
    if (voipOn()) queryUserExistForUnknownOnly(true);
}

void queryAfterPersonChanged(const platform::Notification& notification) {
    if (voipOn()) {
        auto change = notification.userInfo[KEY_PERSON_CHANGED].recordAs<NotiPersonChangeData>();
        if (!change || change->change_type() == kDeleted || Reachability::network() == Reachability::NetworkNone)
            return;
        // Only the id goes into the block; the contact is looked up again there and may be gone
        // from the cache by then.
        const int32_t personID = change->person_id();
        platform::Queue::global()->async([personID] {
            auto contact = ContactCacheDataManager::instance()->contactCacheItem(personID);
            if (!contact) return;
            std::vector<std::string> numbers;
            for (const auto& phone : contact->phones) {
                if (!phone) continue;
                auto normal = ZuviNumbersDBA::qualifyingNumber(phone->number().value_or(""));
                if (normal && ZuviMembersManager::isNumberRegistered(*normal) == -1) numbers.push_back(*normal);
            }
            if (numbers.empty()) return;
            // Sends one request at most. Numbers beyond the batch size stay unknown in the map, so
            // a later query can still ask for them.
            if (numbers.size() > ZuviMembersManager::kBatchSize) numbers.resize(ZuviMembersManager::kBatchSize);
            if (ZuviMembersManager::queryZuvisWithLimitSize(numbers) != -1)
                platform::Queue::main()->async([] { ZuviMembersManager::notifyListeners(); });
        });
    }
    platform::Queue::global()->async([] {
        generateNewZuviArray();
        generateZuviArray();
    });
}

}  // namespace

void ZuviMembersManager::init() {
    auto& center = platform::NotificationCenter::defaultCenter();
    // Removes the earlier registrations first, so calling init again doesn't make each
    // notification run its handler twice.
    center.removeObserver(&kObserverTag);
    center.addObserver(&kObserverTag, N_ENGINE_INIT, nullptr,
                       [](const platform::Notification&) { cacheDoneQueryUserExist(); });
    center.addObserver(&kObserverTag, N_PERSON_DATA_CHANGED, nullptr, queryAfterPersonChanged);
    for (const char* name : {kRefreshIsVoipOn, N_SYSTEM_CONTACT_DATA_CHANGED})
        center.addObserver(&kObserverTag, name, nullptr, [](const platform::Notification&) { queryZuvisOnEvent(); });

    // Listeners stay: the root page's bar and the contact list may register on the main
    // thread before the start-up load gets here.
    auto& s = state();
    // The table and the defaults are read before the lock is taken, which is then held only for
    // the moves.
    auto numbers = ZuviNumbersDBA::getAllZuviNumbers();
    auto newNumbers = loadNewNumbers();
    platform::MutexLock lock(s.mutex);
    s.numbers = std::move(numbers);
    s.newNumbers = std::move(newNumbers);
    ProductUserLists::clearNewPersons();
}

// Stops the reactions to notifications only. The directory, the listeners and a query already
// running are left alone.
void ZuviMembersManager::deInit() { platform::NotificationCenter::defaultCenter().removeObserver(&kObserverTag); }

// Needs init to have run: with an empty map and an empty new-number list both passes find nobody.
void ZuviMembersManager::generateInitialData() {
    generateNewZuviArray();
    generateZuviArray();
    platform::NotificationCenter::defaultCenter().post(N_REFRESH_ZUVI_NODE_ALERT);
}

void ZuviMembersManager::checkZuvis(bool all) {
    if (state().engineReady) queryUserExistForUnknownOnly(!all);
}

void ZuviMembersManager::addListener(const std::shared_ptr<ZuvisChangeDelegate>& listener) {
    if (!listener) return;
    auto& s = state();
    platform::MutexLock lock(s.listenerMutex);
    // The list holds weak references, so registering doesn't keep a listener alive. Expired
    // entries are dropped here, which keeps the list from growing as screens come and go.
    std::erase_if(s.listeners, [](const auto& weak) { return weak.expired(); });
    for (const auto& weak : s.listeners)
        if (weak.lock() == listener) return;
    s.listeners.push_back(listener);
}

void ZuviMembersManager::removeListener(const std::shared_ptr<ZuvisChangeDelegate>& listener) {
    auto& s = state();
    platform::MutexLock lock(s.listenerMutex);
    std::erase_if(s.listeners, [&](const auto& weak) {
        auto held = weak.lock();
        // Expired entries go out along with the given one. A null argument therefore only tidies
        // the list.
        return !held || held == listener;
    });
}

int32_t ZuviMembersManager::isNumberRegistered(const std::string& number) {
    // Normalised before the lock is taken, so the caller may pass the number in the form the
    // contact has it.
    const std::string normal = PhoneNumber::getCNnormalNumberOf(number);
    auto& s = state();
    platform::MutexLock lock(s.mutex);
    return flagOf(s, normal);
}

bool ZuviMembersManager::insertNumberAndIfFennickUserAndIfRefreshNow(const std::string& number, bool isUser,
                                                                     bool refresh) {
    // The map is keyed by the form the table holds, so a later lookup finds the answer.
    const auto normal = ZuviNumbersDBA::qualifyingNumber(number);
    // The table comes first: if the number doesn't qualify or the table refuses it, the map stays
    // as it was and no listener is told.
    if (!normal || !ZuviNumbersDBA::insertNumberAndIfFennickUser(*normal, isUser)) return false;
    applyChanges({{*normal, isUser}});
    if (refresh) platform::Queue::main()->async([] { notifyListeners(); });
    return true;
}

void ZuviMembersManager::getZuvierAndKeys(ContactModelNew::Sections& sections, ContactModelNew::Keys& keys) {
    std::vector<int32_t> users;
    std::vector<int32_t> newPersons;
    ProductUserLists::read(users, newPersons);
    ContactModelNew::Keys indexKeys;
    ContactModelNew::buildIndexArrayToNewContactsContainerAndKeyContainers(users, sections, indexKeys);
    if (!newPersons.empty()) {
        // Goes in before the index keys, which puts the new friends at the top. Keys the caller
        // already had in the list stay in front of it.
        keys.push_back(kNewFriendsKey);
        auto& section = sections[kNewFriendsKey];
        section.clear();
        auto cache = ContactCacheDataManager::instance();
        // A person who has left the contact cache is skipped, so the section can be shorter than
        // the list of new persons.
        for (int32_t id : newPersons)
            if (auto contact = cache->contactCacheItem(id)) section.emplace_back(contact);
    }
    keys.insert(keys.end(), indexKeys.begin(), indexKeys.end());
}

int32_t ZuviMembersManager::getZuvierArrayCount() { return ProductUserLists::counts().all; }

bool ZuviMembersManager::ifAlertNumberShown() {
    if (!voipOn() || UserDefaultsCatalogue::read(UserDefaultsCatalogue::kVoipFirstVisitZuviPageWithAlert)) return true;
    // With calling on and the page not yet visited, the result depends on the count: 4 users give
    // true, 5 give false.
    return getZuvierArrayCount() < 5;
}

void ZuviMembersManager::removeAllNewZuvier() {
    {
        // Persons and numbers are cleared under one lock, or a rebuild in between could bring the
        // persons back from the old numbers. The map is untouched, so these contacts remain users.
        auto& s = state();
        platform::MutexLock lock(s.mutex);
        ProductUserLists::clearNewPersons();
        s.newNumbers.clear();
    }
    saveNewNumbers({});
    platform::NotificationCenter::defaultCenter().post(kRefreshAllViewControllers);
}

// Blocks the calling thread for the requests and the pauses between them, so it belongs on a
// background queue. True means at least one batch was answered.
bool ZuviMembersManager::queryZuvisForAllNumber(const std::vector<std::string>& numbers) {
    bool answered = false;
    for (size_t start = 0; start < numbers.size(); start += kBatchSize) {
        const size_t end = std::min(numbers.size(), start + kBatchSize);
        const int32_t pause = queryZuvisWithLimitSize({numbers.begin() + start, numbers.begin() + end});
        // A failed batch ends the run, but the answers of earlier batches are already stored and
        // stay valid.
        if (pause == -1) break;
        answered = true;
        // A negative pause waits nothing.
        if (end < numbers.size()) platform::Thread::sleepFor(platform::Duration(std::max(pause, 0)));
    }
    return answered;
}

int32_t ZuviMembersManager::queryZuvisWithLimitSize(const std::vector<std::string>& numbers) {
    const auto answer = CalderFeatureExecutor::queryVoipUserExist(numbers);
    // The answer holds the result code, the pause and then one flag per number in the order asked,
    // so 3 numbers need exactly 5 entries. Checking the size first keeps the index accesses in
    // range and the unsigned subtraction from wrapping. An empty request can't pass either and
    // gives -1.
    if (answer.size() <= 2 || !answer[0].isNumber() ||
        answer[0].integerValue() != calder::code(calder::ServiceResult::Success) || !answer[1].isNumber() ||
        answer.size() - 2 != numbers.size())
        return -1;
    std::vector<ZuviNumbersDBA::Answer> answers;
    answers.reserve(numbers.size());
    for (size_t i = 0; i < numbers.size(); ++i) answers.push_back({numbers[i], answer[i + 2].boolValue()});
    storeAnswers(answers);
    return answer[1].intValue();
}

size_t ZuviMembersManager::storeAnswers(const std::vector<ZuviNumbersDBA::Answer>& answers) {
    // One flag per answer, in the same order. Answers that changed nothing in the table are left
    // out, so a user already known is not reported as new again.
    const auto changed = ZuviNumbersDBA::insertNumbersAndIfFennickUsers(answers);
    std::vector<std::pair<std::string, bool>> changes;
    for (size_t i = 0; i < answers.size(); ++i)
        if (changed[i])
            if (auto normal = ZuviNumbersDBA::qualifyingNumber(answers[i].number))
                changes.emplace_back(*normal, answers[i].isUser);
    applyChanges(changes);
    return changes.size();
}

void ZuviMembersManager::notifyListeners() {
    auto& s = state();
    std::vector<std::shared_ptr<ZuvisChangeDelegate>> listeners;
    {
        // The rebuild takes the directory mutex inside this lock, so this must not be called with
        // that mutex held.
        platform::MutexLock lock(s.listenerMutex);
        generateZuviArray();
        generateNewZuviArray();
        for (const auto& weak : s.listeners)
            if (auto held = weak.lock()) listeners.push_back(std::move(held));
    }
    // With no listener to refresh its own view, the shared contact model is rebuilt on a
    // background queue instead.
    if (listeners.empty()) {
        platform::Queue::global()->async([] { ContactModelNew::getSharedContactModel()->buildAZtoAllContacts(); });
        return;
    }
    // Called after the lock is released, so a listener may add or remove itself from within the
    // call. The strong references keep each one alive until the loop ends; one removed meanwhile
    // is still told this time.
    for (const auto& listener : listeners) listener->onZuviChanges();
}

// Covers the sweep over all contacts only, not a query started by a single changed contact.
bool ZuviMembersManager::isQuerying() { return state().busy; }

void ZuviMembersManager::resetForTesting() {
    deInit();
    auto& s = state();
    {
        platform::MutexLock lock(s.listenerMutex);
        s.listeners.clear();
    }
    // Taken after the listener lock was released. Only the memory is reset: the number table and
    // the stored new-number list keep their contents, and init would load them again.
    platform::MutexLock lock(s.mutex);
    s.numbers.clear();
    s.newNumbers.clear();
    ProductUserLists::setUsers({});
    ProductUserLists::clearNewPersons();
    s.engineReady = false;
    s.busy = false;
}
