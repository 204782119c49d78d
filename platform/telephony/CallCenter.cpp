/*
 * Keeps one process-wide record of phone calls and opened dial links, and tells every live
 * CallCenter when a call changes state. PhoneCalls starts and changes calls: the record is edited
 * under the device mutex, the mutex is released, and the event is then queued on a serial
 * telephony queue where the handlers run. DialLinks decides whether a link is accepted, logs it
 * either way and can turn it into a dialled call. No handler is called with a lock held here.
 */
#include "platform/telephony/CallCenter.h"

#include <algorithm>
#include <map>

#include "platform/base/Mutex.h"
#include "platform/dispatch/Queue.h"

namespace platform {

// Owned by the centre and held only weakly by the device and by queued events, so an event that
// outlives its centre finds nothing and is dropped.
struct CallCenter::State {
    mutable Mutex mutex;
    Handler handler GUARDED_BY(mutex);
};

namespace {

const std::shared_ptr<Queue>& telephonyQueue() {
    // Allocated and never freed, so the queue can still be used while other statics are being
    // destroyed at exit.
    static const auto* queue = new std::shared_ptr<Queue>(Queue::serial("platform.telephony"));
    return *queue;
}

struct Device {
    Mutex mutex;
    std::vector<std::weak_ptr<CallCenter::State>> centres GUARDED_BY(mutex);
    // Live calls by id, with their state and number, and the order they began in.
    std::map<std::string, std::pair<std::string, std::string>> calls GUARDED_BY(mutex);
    std::vector<std::string> order GUARDED_BY(mutex);
    bool dialsLinks GUARDED_BY(mutex) = false;
    // No reset sets this back, so an id is not given out twice and a late event cannot be taken
    // for a newer call.
    int nextID GUARDED_BY(mutex) = 1;
    bool hasTelephony GUARDED_BY(mutex) = true;
    bool refuses GUARDED_BY(mutex) = false;
    std::vector<DialLinks::Opened> opened GUARDED_BY(mutex);
    // Numbers of ended calls, so numberOf answers after the end too.
    std::map<std::string, std::string> numbers GUARDED_BY(mutex);
};

Device& device() {
    static auto* d = new Device;
    return *d;
}

// Queues the event for every live centre, in order on the telephony thread.
void deliver(const CTCall& call) {
    std::vector<std::weak_ptr<CallCenter::State>> centres;
    {
        MutexLock lock(device().mutex);
        auto& list = device().centres;
        // Destroyed centres do not remove themselves; their dead entries are cleared here at the
        // next event.
        list.erase(std::remove_if(list.begin(), list.end(), [](const auto& w) { return w.expired(); }), list.end());
        centres = list;
    }
    for (auto& weak : centres) {
        telephonyQueue()->async([weak, call] {
            auto state = weak.lock();
            if (!state) return;
            CallCenter::Handler handler;
            {
                MutexLock lock(state->mutex);
                // Read when the event runs, so one queued earlier goes to the handler set by then.
                // The copy is called outside the lock, which leaves the handler free to call
                // setCallEventHandler.
                handler = state->handler;
            }
            if (handler) handler(call);
        });
    }
}

std::string change(const std::string& callID, const char* newState, bool remove) {
    {
        MutexLock lock(device().mutex);
        auto it = device().calls.find(callID);
        // An unknown or already ended call changes nothing and sends no event, so a second
        // disconnect is silent.
        if (it == device().calls.end()) return {};
        if (remove) {
            device().calls.erase(it);
            auto& order = device().order;
            order.erase(std::remove(order.begin(), order.end(), callID), order.end());
        } else {
            it->second.first = newState;
        }
    }
    // Must stay outside the block above, because deliver takes the same device mutex.
    deliver({callID, newState});
    return callID;
}

std::string start(const std::string& number, const char* state) {
    std::string id;
    {
        MutexLock lock(device().mutex);
        id = "call-" + std::to_string(device().nextID++);
        device().calls[id] = {state, number};
        device().order.push_back(id);
        device().numbers[id] = number;
    }
    deliver({id, state});
    return id;
}

// The match is exact: lower case and with the slashes, so "tel:123" is not a dial link.
bool isDialLink(const std::string& url) { return url.rfind("tel://", 0) == 0 || url.rfind("telprompt://", 0) == 0; }

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

CallCenter::CallCenter() : state_(std::make_shared<State>()) {
    MutexLock lock(device().mutex);
    device().centres.push_back(state_);
}

CallCenter::~CallCenter() {
    setCallEventHandler(nullptr);
    // Lets an event that is running on the telephony thread finish before the owner goes.
    if (!telephonyQueue()->isCurrent()) telephonyQueue()->sync([] {});
}

void CallCenter::setCallEventHandler(Handler handler) {
    MutexLock lock(state_->mutex);
    state_->handler = std::move(handler);
}

std::vector<CTCall> CallCenter::currentCalls() const {
    std::vector<CTCall> out;
    MutexLock lock(device().mutex);
    // The map sorts ids as text, so call-10 comes before call-2; liveCalls gives the order in
    // which the calls began.
    for (const auto& [id, call] : device().calls) out.push_back({id, call.first});
    return out;
}

std::string PhoneCalls::dial(const std::string& number) { return start(number, CTCallStateDialing); }
std::string PhoneCalls::incoming(const std::string& number) { return start(number, CTCallStateIncoming); }
void PhoneCalls::connect(const std::string& callID) { change(callID, CTCallStateConnected, false); }
void PhoneCalls::disconnect(const std::string& callID) { change(callID, CTCallStateDisconnected, true); }

std::string PhoneCalls::numberOf(const std::string& callID) {
    MutexLock lock(device().mutex);
    auto it = device().numbers.find(callID);
    return it == device().numbers.end() ? std::string() : it->second;
}

std::vector<PhoneCalls::LiveCall> PhoneCalls::liveCalls() {
    std::vector<LiveCall> out;
    MutexLock lock(device().mutex);
    for (const auto& id : device().order) {
        // at() would throw on a missing id; it relies on calls and order being changed together
        // under the mutex.
        const auto& call = device().calls.at(id);
        out.push_back({id, call.second, call.first});
    }
    return out;
}

void PhoneCalls::setDialsAcceptedLinks(bool dials) {
    MutexLock lock(device().mutex);
    device().dialsLinks = dials;
}

std::string PhoneCalls::numberOfLink(const std::string& url) {
    if (!isDialLink(url)) return {};
    const std::string rest = url.substr(url.find("://") + 3);
    std::string out;
    for (size_t i = 0; i < rest.size(); ++i) {
        // Decodes a percent sign only with two hex digits after it: "%2B" gives 2 * 16 + 11 = 43,
        // a plus sign. Anything else, such as a trailing "%2", is copied as it stands.
        if (rest[i] == '%' && i + 2 < rest.size() && hexValue(rest[i + 1]) >= 0 && hexValue(rest[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(rest[i + 1]) * 16 + hexValue(rest[i + 2]));
            i += 2;
        } else {
            out += rest[i];
        }
    }
    return out;
}

// Forgets the calls without sending events, so centres hear of no disconnects. Telephony, refusal
// and the link log belong to DialLinks::resetToDefaults, which in turn leaves dialsLinks alone.
void PhoneCalls::resetForTesting() {
    MutexLock lock(device().mutex);
    device().calls.clear();
    device().order.clear();
    device().numbers.clear();
    device().dialsLinks = false;
}

// The refusal setting is not looked at, so a link can be reported as openable and still be refused
// by openURL.
bool DialLinks::canOpenURL(const std::string& url) { return hasTelephony() && isDialLink(url); }

bool DialLinks::openURL(const std::string& url) {
    bool dial = false;
    bool accepted = false;
    {
        MutexLock lock(device().mutex);
        accepted = device().hasTelephony && isDialLink(url) && !device().refuses;
        device().opened.push_back({url, accepted});
        dial = accepted && device().dialsLinks;
    }
    // Done after the lock is released, because dialling takes the device mutex again.
    if (dial) PhoneCalls::dial(PhoneCalls::numberOfLink(url));
    return accepted;
}

void DialLinks::setHasTelephony(bool has) {
    MutexLock lock(device().mutex);
    device().hasTelephony = has;
}

bool DialLinks::hasTelephony() {
    MutexLock lock(device().mutex);
    return device().hasTelephony;
}

void DialLinks::setRefusesLinks(bool refuses) {
    MutexLock lock(device().mutex);
    device().refuses = refuses;
}

std::vector<DialLinks::Opened> DialLinks::opened() {
    MutexLock lock(device().mutex);
    return device().opened;
}

void DialLinks::resetToDefaults() {
    MutexLock lock(device().mutex);
    device().hasTelephony = true;
    device().refuses = false;
    device().opened.clear();
}

}  // namespace platform
