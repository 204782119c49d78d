/*
 * Plays the call tones through one shared record that holds the current player, the loudspeaker
 * claim and the proximity observer. The tone methods all end in playTone, which stops the previous
 * tone before it starts the next. A tone that runs out comes back through the player's callback,
 * which clears the player and the claim and removes the observer.
 */
#include "app/voip/CallRingUtil.h"

#include <cstdio>

#include "platform/base/Log.h"
#include "platform/dispatch/Queue.h"
#include "platform/dispatch/SequenceChecker.h"
#include "platform/foundation/Files.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioSession.h"

namespace {

// Main thread only. Kept for the process, never destroyed: a tone still playing at exit
// is not stopped by a destructor that runs after the statics it would use are gone.
struct Ring {
    std::shared_ptr<platform::AudioPlayer> player;
    bool routeOverride = false;
    int proximityToken = 0;
};

Ring& ring() {
    static auto* r = new Ring;
    return *r;
}

// `loops` counts the repeats after the first run: 0 plays once, 2 plays three times, -1 goes on
// until stopped. If the file cannot be loaded, a warning is logged and there is silence, since the
// old tone has already been stopped.
void playTone(const std::string& file, int loops, double volume) {
    platform::checkOnMainThread("CallRingUtil::playTone");
    CallRingUtil::stop();
    std::string error;
    auto player = platform::AudioPlayer::create(platform::Files::pathForResource(file), &error);
    if (!player) {
        platform::logf(platform::LogLevel::Warning, "call tone %s: %s\n", file.c_str(), error.c_str());
        return;
    }
    player->setNumberOfLoops(loops);
    player->setVolume(volume);
    player->onFinish = [](platform::AudioPlayer&, bool ok) {
        CallRingUtil::audioPlayerDidFinishPlayingSuccessfully(ok);
    };
    ring().player = player;
    player->play();
}

void stopObservingProximity() {
    Ring& r = ring();
    // Token 0 stands for no observer, so calling this twice is harmless.
    if (r.proximityToken) platform::AudioSession::removeProximityObserver(r.proximityToken);
    r.proximityToken = 0;
}

}  // namespace

void CallRingUtil::playerWithFileLoops(const std::string& file, int loops) { playTone(file, loops, 1.0); }

void CallRingUtil::playerWithFile(const std::string& file) { playerWithFileLoops(file, 0); }

void CallRingUtil::playIncomingRingTone() { playTone(kIncomingRing, -1, 0.5); }

void CallRingUtil::playDuTone() { playTone(kDu, 2, 1.0); }

void CallRingUtil::playBackCallConnectingTone(bool delayed) {
    if (delayed) {
        platform::Queue::main()->after(platform::Duration(2), [] { playBackCallConnectingTone(false); });
        return;
    }
    // A repeated connecting tone keeps the observer it already has instead of adding a second.
    if (!ring().proximityToken)
        ring().proximityToken =
            platform::AudioSession::addProximityObserver([](bool near) { sensorStateChange(near); });
    platform::AudioSession::setProximityMonitoringEnabled(true);
    if (!platform::AudioSession::proximityState() && !isHeadphone())
        platform::AudioSession::overrideOutputToSpeaker(true);
    playTone(kBackCallConnecting, 0, 0.8);
    // Set only after playTone, which calls stop(): with the flag set earlier, stop() would take
    // the loudspeaker back before the tone began. It is set even if the file did not load, so the
    // next stop() still releases the loudspeaker.
    ring().routeOverride = true;
}

void CallRingUtil::stop() {
    platform::checkOnMainThread("CallRingUtil::stop");
    Ring& r = ring();
    if (r.player) {
        // The callback goes first, so a tone cut short cannot report itself as finished.
        r.player->onFinish = nullptr;
        r.player->stop();
        r.player.reset();
    }
    if (r.routeOverride) {
        r.routeOverride = false;
        platform::AudioSession::overrideOutputToSpeaker(false);
    }
}

bool CallRingUtil::isHeadphone() {
    const std::string route = platform::AudioSession::currentRouteName();
    return route.find("Headphone") != std::string::npos || route.find("HeadsetInOut") != std::string::npos;
}

void CallRingUtil::sensorStateChange(bool near) {
    platform::AudioSession::overrideOutputToSpeaker(!near && !isHeadphone());
}

void CallRingUtil::audioPlayerDidFinishPlayingSuccessfully(bool) {
    stop();
    stopObservingProximity();
}

std::shared_ptr<platform::AudioPlayer> CallRingUtil::currentPlayer() { return ring().player; }
