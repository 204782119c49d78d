/*
 * Holds the phone's audio settings in one process-wide state behind a single mutex. Setters store
 * a value, and the route name and proximity state are worked out when asked for. A proximity
 * change travels from setProximityNear() through a copy of the observer list to the main queue, so
 * observers run without the mutex and may call back into the session.
 */
#include "platform/media/AudioSession.h"

#include <map>

#include "platform/base/Mutex.h"
#include "platform/dispatch/Queue.h"

namespace platform {

namespace {

struct SessionState {
    AudioCategory category = AudioCategory::SoloAmbient;
    bool bluetooth = false;
    bool speaker = false;
    std::string headset;
    bool monitoring = false;
    bool near = false;
    // Tokens count up from 1, so 0 is never the first one given out.
    int nextToken = 1;
    std::map<int, std::function<void(bool)>> observers;
};

Mutex g_sessionMutex;
// Never destroyed: observers and players may ask for it while the process exits.
SessionState& sessionState() REQUIRES(g_sessionMutex) {
    static auto* s = new SessionState;
    return *s;
}

void tellProximityObservers(bool near) {
    // Copied under the lock and posted after it. An observer removed after the copy is still told
    // of this change.
    std::vector<std::function<void(bool)>> observers;
    {
        MutexLock lock(g_sessionMutex);
        for (auto& [token, o] : sessionState().observers) observers.push_back(o);
    }
    for (auto& o : observers) Queue::main()->async([o, near] { o(near); });
}

}  // namespace

void AudioSession::setCategory(AudioCategory category, bool allowBluetoothInput) {
    MutexLock lock(g_sessionMutex);
    sessionState().category = category;
    sessionState().bluetooth = allowBluetoothInput;
}

AudioCategory AudioSession::category() {
    MutexLock lock(g_sessionMutex);
    return sessionState().category;
}

bool AudioSession::allowsBluetoothInput() {
    MutexLock lock(g_sessionMutex);
    return sessionState().bluetooth;
}

void AudioSession::overrideOutputToSpeaker(bool on) {
    MutexLock lock(g_sessionMutex);
    sessionState().speaker = on;
}

bool AudioSession::outputOverriddenToSpeaker() {
    MutexLock lock(g_sessionMutex);
    return sessionState().speaker;
}

std::string AudioSession::currentRouteName() {
    MutexLock lock(g_sessionMutex);
    // A plugged headset wins over the loudspeaker override, which stays stored and applies again
    // once the headset is gone.
    if (!sessionState().headset.empty()) return sessionState().headset;
    return sessionState().speaker ? "SpeakerAndMicrophone" : "ReceiverAndMicrophone";
}

void AudioSession::setProximityMonitoringEnabled(bool enabled) {
    MutexLock lock(g_sessionMutex);
    sessionState().monitoring = enabled;
}

bool AudioSession::proximityMonitoringEnabled() {
    MutexLock lock(g_sessionMutex);
    return sessionState().monitoring;
}

bool AudioSession::proximityState() {
    MutexLock lock(g_sessionMutex);
    // The sensor's value is kept while monitoring is off, so switching it on can show "near" at
    // once, without telling observers.
    return sessionState().monitoring && sessionState().near;
}

int AudioSession::addProximityObserver(std::function<void(bool)> observer) {
    MutexLock lock(g_sessionMutex);
    int token = sessionState().nextToken++;
    sessionState().observers[token] = std::move(observer);
    return token;
}

void AudioSession::removeProximityObserver(int token) {
    MutexLock lock(g_sessionMutex);
    sessionState().observers.erase(token);
}

void AudioSession::setHeadsetRoute(const std::string& name) {
    MutexLock lock(g_sessionMutex);
    sessionState().headset = name;
}

void AudioSession::setProximityNear(bool near) {
    bool tell;
    {
        MutexLock lock(g_sessionMutex);
        // Decided before the old value is overwritten. Setting near twice with monitoring on tells
        // observers once.
        tell = sessionState().monitoring && sessionState().near != near;
        sessionState().near = near;
    }
    // Outside the block because the function takes the same mutex.
    if (tell) tellProximityObservers(near);
}

void AudioSession::resetToDefaults() {
    MutexLock lock(g_sessionMutex);
    // Drops the observers as well and restarts the tokens at 1, so tokens from before a reset must
    // not be used after it.
    sessionState() = SessionState();
}

}  // namespace platform
