/*
 * Holds the dial pad's state and turns typed input into searches and caller lookups. New input
 * goes to the search thread, whose result is taken by searchDidFinish; a number that matches no
 * contact also goes to a lookup worker, answered through callerIDArrived. Views learn of changes
 * through notifications, posted after the state is stored. loadInitialData has to publish the
 * engine first: until then, searches are skipped without an error. The engine and the keyboard
 * kind each have a mutex, while the input is set on the main thread.
 */
#include "app/dialer/PhonePadModel.h"

#include "app/uikit/AppContext.h"
#include "app/uikit/FunctionUtility.h"

#include <mutex>

#include "app/calllog/CallLog.h"
#include "app/calllog/CallLogDataModel.h"
#include "app/calllog/DialResultModel.h"
#include "app/callerid/CallerIDInfoModel.h"
#include "app/callerid/CallerIDModel.h"
#include "app/contactinfo/ui/composer/ZVMFMessageActionController.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/contacts/PersonDBA.h"
#include "app/dialer/DialerNotifications.h"
#include "app/calling/ui/call/ZVCallActionController.h"
#include "app/foundation/settings/AppSettingsModel.h"
#include "app/gesture/GestureUtility.h"
#include "app/numbers/PhoneNumber.h"
#include "app/numbers/SearchResultModel.h"
#include "app/search/SearchItemModel.h"
#include "app/search/TallisEngine.h"
#include "app/dialer/search/ZVSearchFrontEnds.h"
#include "app/dialer/testing/ScopedCallerLookup.h"
#include "app/uikit/DefaultUIAlertViewHandler.h"
#include "platform/base/Utf.h"
#include "platform/dispatch/Queue.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"

namespace {

platform::Mutex gSharedMutex;
std::shared_ptr<PhonePadModel> gShared GUARDED_BY(gSharedMutex);
std::atomic<bool> gHasShared{false};

// Empty but in tests (testing/ScopedCallerLookup.h): the caller-id flow.
platform::Mutex gHookMutex;
phone_pad::CallerLookup gCallerLookup GUARDED_BY(gHookMutex);

void post(const char* name, platform::Value userInfo = platform::Value()) {
    platform::NotificationCenter::defaultCenter().post(name, nullptr, std::move(userInfo));
}

}  // namespace

// The caller lookup of the input: one serial worker and one slot for the newest number.
// A job that finds the slot empty (a newer job took it) does nothing, so typing quickly
// looks up only the last number instead of starting a lookup per key.
class PhonePadModel::LookupWorker : public std::enable_shared_from_this<LookupWorker> {
public:
    explicit LookupWorker(std::weak_ptr<PhonePadModel> model)
        : model_(std::move(model)), queue_(platform::Queue::serial("dialer.callerlookup")) {}

    void submit(const std::string& number) {
        {
            platform::MutexLock lock(mutex_);
            newest_ = number;
        }
        // The job holds the worker itself, so it can still run after the model is gone. If "1",
        // "12" and "123" are submitted before the first job starts, that job takes "123" and the
        // other two find the slot empty.
        queue_->async([self = shared_from_this()] {
            std::optional<std::string> number = self->take();
            if (!number) return;
            phone_pad::CallerLookup lookup;
            {
                // Copied under the lock but called outside it, so a slow lookup does not block an
                // exchange of the hook.
                platform::MutexLock lock(gHookMutex);
                lookup = gCallerLookup;
            }
            auto model = self->model_;
            auto answer = [model](const std::shared_ptr<CallerIDInfoModel>& info) {
                // The model may have been destroyed while the lookup ran; the answer is then
                // dropped, as is an empty one.
                auto strong = model.lock();
                if (strong && info) strong->callerIDArrived(info);
            };
            if (lookup)
                lookup(*number, answer);
            else
                CallerIDModel::queryCallerIDInBackgroundThread(CallerIDModel::cacheKey(*number), answer);
        });
    }

private:
    // Reads and empties the slot in one locked step, so a number is taken by one job at most.
    std::optional<std::string> take() {
        platform::MutexLock lock(mutex_);
        std::optional<std::string> number;
        number.swap(newest_);
        return number;
    }

    // Weak because the model owns the worker; a strong pointer would keep both alive for good.
    std::weak_ptr<PhonePadModel> model_;
    std::shared_ptr<platform::Queue> queue_;
    platform::Mutex mutex_;
    std::optional<std::string> newest_ GUARDED_BY(mutex_);
};

std::shared_ptr<PhonePadModel> PhonePadModel::getSharedPhonePadModel() {
    platform::MutexLock lock(gSharedMutex);
    if (!gShared) {
        gShared = std::make_shared<PhonePadModel>();
        gHasShared.store(true);
    }
    return gShared;
}

void PhonePadModel::resetSharedForTesting() {
    std::shared_ptr<PhonePadModel> old;
    {
        platform::MutexLock lock(gSharedMutex);
        old.swap(gShared);
    }
    // Dropped after the lock is released, so the model's destructor does not run with gSharedMutex
    // held.
    old.reset();
}

PhonePadModel::PhonePadModel() {
    if (auto settings = AppSettingsModel::appSettings()) language_.store(settings->secondary_language());
}

// The search thread was given a plain pointer to this model, so it is told to stop here. The
// search is moved out first, which keeps the stop outside searchMutex_.
PhonePadModel::~PhonePadModel() {
    std::shared_ptr<Search> s;
    {
        platform::MutexLock lock(searchMutex_);
        s.swap(search_);
    }
    if (s && s->thread) s->thread->stopRunLoop();
}

// Declared for tests in testing/ScopedCallerLookup.h.
phone_pad::CallerLookup phone_pad::exchangeCallerLookupForTesting(CallerLookup lookup) {
    platform::MutexLock lock(gHookMutex);
    std::swap(gCallerLookup, lookup);
    return lookup;
}

bool PhonePadModel::isResultListEmpty() {
    const auto& list = getSharedPhonePadModel()->calllog_list();
    return !list || list->searchResults.empty();
}

int32_t PhonePadModel::currentKeyBoard() const {
    platform::MutexLock lock(keyboardMutex_);
    return currentKeyBoard_;
}

// Hands out a shared pointer, so callers can use the engine and thread after the lock is released.
// Null until loadInitialData has published them.
std::shared_ptr<PhonePadModel::Search> PhonePadModel::search() const {
    platform::MutexLock lock(searchMutex_);
    return search_;
}

std::shared_ptr<ZVDailerSearch> PhonePadModel::searchEngine() const {
    auto s = search();
    return s ? s->engine : nullptr;
}

// Builds the engine without holding a lock, from a snapshot of the keyboard kind. If the snapshot
// is 0 and the user picks 1 meanwhile, the comparison below finds 1 and passes it to the engine.
// The locks are taken keyboard first, then search, the same order as in setCurrentKeyBoard;
// reversing it in one place could deadlock.
void PhonePadModel::loadInitialData() {
    if (search()) return;
    auto s = std::make_shared<Search>();
    const int32_t keyboard = currentKeyBoard();
    s->engine = std::make_shared<ZVDailerSearch>(keyboard, 0);
    s->thread = std::make_unique<SearchEngineThread>(s->engine, this);
    s->thread->start();
    // A keyboard the main thread chose while the engine was being built found no engine to
    // tell: it is applied here, before the engine is published, under the keyboard's lock.
    platform::MutexLock keyboardLock(keyboardMutex_);
    if (currentKeyBoard_ != keyboard) s->engine->setKeyBoradType(currentKeyBoard_);
    // Published whole, once: the main thread sees both references or neither.
    platform::MutexLock lock(searchMutex_);
    if (!search_) search_ = std::move(s);
}

// Off the main thread this returns before the input has changed, as the work is only queued. The
// weak pointer lets the model go away in the meantime.
void PhonePadModel::setInputNumber(const std::string& input) {
    if (!platform::isMainThread()) {
        std::weak_ptr<PhonePadModel> weak = weak_from_this();
        platform::runOnMain([weak, input] {
            if (auto self = weak.lock()) self->setInputNumber(input);
        });
        return;
    }
    takeInput(input);
}

void PhonePadModel::takeInput(const std::string& input) {
    // Measured in UTF-16 units, so a character outside the basic plane counts as two. Input that
    // is too long is refused whole and the previous input stays.
    if (platform::text::utf16Length(input) > kMaxInputLength) {
        DefaultUIAlertViewHandler::showAlertView(platform::L("Ooops, the input is too long."), std::nullopt);
        return;
    }
    inputNumber_ = input;
    // Empty input is sent as well: it is the query that brings back the call log.
    if (auto s = search()) s->thread->addQueryContent(inputNumber_);
    if (input.empty()) {
        numberAttr_ = std::string();
        callerIdInfo_.reset();
        post(N_DIALER_INPUT_EMPTY);
        return;
    }
    auto shown = PhoneNumber::sharedInstance()->getDialPadAttribution(input);
    // Refers into shown, so shown must outlive its use below; only the attribution is moved out of
    // it.
    const std::string& normalized = shown.normalized;
    numberAttr_ = std::move(shown.attribution);
    // Cleared before any lookup, so the previous caller's details do not appear beside the new
    // number.
    callerIdInfo_.reset();
    // A negative answer means no contact has the number; only then is a caller lookup worth
    // making.
    if (TallisEngine::instance()->queryNumberToContact(input) < 0) {
        // Created on first use, not in the constructor, where weak_from_this would still be empty.
        if (!lookup_) lookup_ = std::make_shared<LookupWorker>(weak_from_this());
        lookup_->submit(normalized);
    }
    post(N_DIALER_INPUT_NOT_EMPTY);
}

// Drops answers that come after the input has moved on. The number need not be identical, as a
// lookup uses its normalised form: "+12025550143" still fits the input "2025550143" through the
// shared last 7 digits.
void PhonePadModel::callerIDArrived(const std::shared_ptr<CallerIDInfoModel>& info) {
    if (info->number != inputNumber_ &&
        !FunctionUtility::stringSharesSuffixWithStringSuffixLength(info->number, inputNumber_, 7))
        return;
    callerIdInfo_ = info;
    post(N_REDRAW_PHONE_NUMBER_INPUT_VIEW);
}

// The flag holds for one result: searchDidFinish sends it along and then sets it back to true.
void PhonePadModel::setInputNumberAndNoScrollWhenEmpty(const std::string& input) {
    dialerViewNeedScrollToTop_ = false;
    setInputNumber(input);
}

// The filter has to reach the engine first, because clearing the input starts the query that uses
// it. Anything typed is lost.
void PhonePadModel::setFilterType(int32_t filter) {
    if (auto s = search()) s->engine->setZVQueryCallog(filter);
    setInputNumber("");
}

// Repeats the empty query without touching the stored input or posting that it is empty.
void PhonePadModel::queryCallLogList() {
    if (auto s = search()) s->thread->addQueryContent("");
}

void PhonePadModel::setCurrentKeyBoard(int32_t keyboard) {
    {
        // Chosen and applied under one lock, so that the load publishing its engine sees it.
        platform::MutexLock lock(keyboardMutex_);
        currentKeyBoard_ = keyboard;
        if (auto s = search()) s->engine->setKeyBoradType(keyboard);
    }
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kKeyboardTypeRestore, keyboard);
}

// The list is stored before the broadcast, so observers that read the model at once get the new
// rows.
void PhonePadModel::searchDidFinish(const std::shared_ptr<SearchResultModel>& result) {
    calllogList_ = result;
    post(N_CALL_LOG_LIST_CHANGED, platform::Value(dialerViewNeedScrollToTop_));
    dialerViewNeedScrollToTop_ = true;
}

std::optional<std::string> PhonePadModel::getLastestKeyWord() const {
    auto s = search();
    return s ? s->thread->currentQueryContent() : std::nullopt;
}

// Setting the state it already has posts nothing, so observers hear changes only.
void PhonePadModel::setPhonePadShowingState(bool show) {
    if (phonepadShow_.load() == show) return;
    phonepadShow_.store(show);
    post(show ? N_PHONE_PAD_SHOW : N_PHONE_PAD_HIDE);
}

void PhonePadModel::resetPhonePadLanguage(int language) {
    if (language_.load() == language) return;
    language_.store(language);
    post(N_PHONE_PAD_LANGUAGE_CHANGED);
}

bool PhonePadModel::isCommitCalllog() const { return CallLog::isCommitCalllog(); }

void PhonePadModel::setIsCommitCalllog(bool committed) { CallLog::setIsCommitCalllog(committed); }

// The string gives the digit of each letter in order: A (index 0) is 2, S (index 18) is 7, Z
// (index 25) is 9. The table is built once, on first use.
const std::map<std::string, std::string>& PhonePadModel::ABC2Num_dic() {
    static const std::map<std::string, std::string> table = [] {
        std::map<std::string, std::string> t;
        const char* digits = "22233344455566677778889999";
        for (int i = 0; i < 26; ++i) t[std::string(1, static_cast<char>('A' + i))] = std::string(1, digits[i]);
        return t;
    }();
    return table;
}

// Accepts both cases: "Call-Me" becomes "2255-63". No text gives no text.
std::optional<std::string> PhonePadModel::ABC2Num(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    std::string out = *text;
    const auto& table = ABC2Num_dic();
    // ASCII letters are single bytes in UTF-8, so replacing them in place keeps every
    // other character (CJK included) as it is and the length unchanged.
    for (char& c : out) {
        char upper = c;
        if (c >= 'a' && c <= 'z') upper = static_cast<char>(c - 'a' + 'A');
        if (upper >= 'A' && upper <= 'Z') c = table.at(std::string(1, upper))[0];
    }
    return out;
}

// Returns false only when there is no row at all. True does not promise a number: for a contact
// without a usable main number, both outputs keep the values the caller put in.
bool PhonePadModel::firstRow(std::string& number, int32_t& personID) const {
    if (!calllogList_ || calllogList_->searchResults.empty()) return false;
    const auto rows = calllogList_->searchResults;  // a copy: the list may be replaced meanwhile
    const SearchResultModel::Row& first = rows.front();
    if (const auto* record = std::get_if<std::shared_ptr<CallLogDataModel>>(&first)) {
        if (*record) {
            number = (*record)->number.value_or("");
            personID = (*record)->personID;
        }
    } else if (const auto* hit = std::get_if<std::shared_ptr<SearchItemModel>>(&first); hit && *hit) {
        // A hit of this kind carries its own number, so the contact's main number is not looked
        // up.
        if (dynamic_cast<DialResultModel*>(hit->get())) {
            number = (*hit)->number;
            personID = (*hit)->personID;
        } else if ((*hit)->personID > 0) {
            // A contact hit: the contact's main number.
            if (auto main = PersonDBA::mainNumberByRecordID((*hit)->personID); main && main->labelValue.isString()) {
                number = main->labelValue.stringValue();
                personID = (*hit)->personID;
            }
        }
    }
    return true;
}

// Returns true in one case only: the gesture works on the first row and the list is empty. Action
// 2 does nothing, 0 places a call, and any other value opens a message to the number.
bool PhonePadModel::excuteGestureAction(const std::string& gestureName) {
    const int action = GestureUtility::getActionType(gestureName);
    if (action == 2) return false;
    const bool onFirstRow = GestureUtility::getGestureItemType(gestureName) == 0;
    std::string number;
    // Stays -1 when no person is found for the number.
    int32_t personID = -1;
    if (onFirstRow) {
        if (!firstRow(number, personID)) return true;
    } else {
        number = GestureUtility::getNumberWithAction(gestureName, action);
        // Only a call record needs the person; a message uses the number alone.
        if (action == 0) personID = GestureUtility::getPersonIDWithAction(gestureName, action);
    }
    if (action == 0) {
        auto record = CallLogDataModel::initWithPersonIdPhoneNumberLoadExtraInfo(personID, number, true);
        ZVCallActionController::logCallFromSource("GestureDialing");
        ZVCallActionController::controller()->makeGestureCall(record);
        return false;
    }
    ZVMFMessageActionController::sendMessageToNumberWithMessagePresentedBy(number, "",
                                                                           AppContext::get().navigationController());
    return false;
}
