#include "app/voip/CallRingUtil.h"

#include <cstdio>

#include "platform/base/Log.h"
#include "platform/dispatch/Queue.h"
#include "platform/dispatch/SequenceChecker.h"
#include "platform/foundation/Files.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioSession.h"

namespace {

// Main thread only.
std::shared_ptr<platform::AudioPlayer> g_ringPlayer;
bool g_ringRouteOverride = false;
int g_ringProximityToken = 0;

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
    g_ringPlayer = player;
    player->play();
}

void stopObservingProximity() {
    if (g_ringProximityToken) platform::AudioSession::removeProximityObserver(g_ringProximityToken);
    g_ringProximityToken = 0;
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
    if (!g_ringProximityToken)
        g_ringProximityToken = platform::AudioSession::addProximityObserver([](bool near) { sensorStateChange(near); });
    platform::AudioSession::setProximityMonitoringEnabled(true);
    if (!platform::AudioSession::proximityState() && !isHeadphone())
        platform::AudioSession::overrideOutputToSpeaker(true);
    playTone(kBackCallConnecting, 0, 0.8);
    g_ringRouteOverride = true;
}

void CallRingUtil::stop() {
    platform::checkOnMainThread("CallRingUtil::stop");
    if (g_ringPlayer) {
        g_ringPlayer->onFinish = nullptr;
        g_ringPlayer->stop();
        g_ringPlayer.reset();
    }
    if (g_ringRouteOverride) {
        g_ringRouteOverride = false;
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

std::shared_ptr<platform::AudioPlayer> CallRingUtil::currentPlayer() { return g_ringPlayer; }
