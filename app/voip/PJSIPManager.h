#pragma once
// The free-call SIP user agent's shared helpers: whether free calls may run on the
// current network, the registrar group of a number, the forward-error-correction
// settings, the user-agent text, and the engine log of the current call.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "app/foundation/AppConfiguration.h"
#include "app/foundation/UserDefaultsCatalogue.h"

class CallStateChangeDelegate;

namespace platform {
class SipQueue;
class SoundDevice;
}  // namespace platform

struct FecSettings {
    int first = 1;
    int second = 7;
    int third = 5;
    bool fromConfig = false;
};

class PJSIPManager {
public:
    static bool meetc2cEnvironment();
    // "regNN" (01..64) for numbers starting "+861", else "phone".
    static std::string getGroup(const std::string& number);
    // From VOIP_CONFIG_STRING: three "$"-separated integers (on, n, k), else the defaults;
    // values outside 1 <= k < n <= 10 (the largest group a decoder takes) give the
    // defaults too.
    static FecSettings fecSettingsFrom(const std::string& config);
    static std::string sip_user_agent(bool withStackVersion);

    // The engine log of the current call. Without a buffer lines are dropped; past the
    // cap nothing more is appended and the cap marker is written once. Credentials in
    // Authorization headers never reach the buffer.
    static void storeLog(const std::string& text);
    static void beginCallLog();
    static std::string takeCallLog();  // ends the buffer
    static bool hasCallLog();

    // --- The stack. Stack calls run on the SIP queue only; the main thread never waits
    // for it. The stack counts as started only once its start succeeded.
    static platform::SipQueue& get_queue();
    static bool checkInit();
    static void chooseAndInit();  // main thread
    static void initInner();      // SIP queue
    static bool initCaller();     // SIP queue
    static void configAccount();  // SIP queue
    static void keepAlive();
    static void doWhenNetworkChanged();
    static void onVOIPSwitch();
    static void destroy();
    static void destroyInner();  // SIP queue
    static bool isInit();
    static std::string get_sip_proxy();
    static std::string get_turn_server();
    // The relay's login, a setting of the device whose built-in value is the configuration's
    // (AppConfiguration::builtInRelayLogin, which the service's relays expect). A login the
    // device stores (the user name in user defaults, the password in the secret store) takes
    // its place whole. A password an older run left in user defaults moves to the secret
    // store on first read (the clear copy is then removed).
    static RelayLogin relayLogin();
    // Stores the device's own login (an empty user or password forgets it, and the built-in
    // one serves again); false when the secret store cannot be written.
    [[nodiscard]] static bool setRelayLogin(const std::string& user, const std::string& password);
    static constexpr const UserDefaultsKeyText& kTurnUserKey = UserDefaultsCatalogue::kVoipTurnUser;
    // Where older runs kept the password in the clear; read only to move it.
    static constexpr const UserDefaultsKeyText& kTurnPasswordKey = UserDefaultsCatalogue::kVoipTurnPassword;
    static constexpr const char* kTurnPasswordSecret = "VOIP_RELAY_SECRET";
    // The application's background entry reaches onAppEnterBack from this call on: the
    // launch makes it before anything else of the engine runs. Once is enough; again does
    // nothing.
    static void observeBackgroundEntry();
    // Background: installs the device's keep-alive handler (every 600 s), which starts
    // or renews the registration, queues the roaming notice once when abroad, and asks
    // for a configuration update.
    static void onAppEnterBack();
    static void appKeepAlive();
    static constexpr double kAppKeepAliveInterval = 600;

    // --- Calls: one at a time, placed and answered through the registered account.
    // Main thread: false for an empty number, during a cellular call or while a call is
    // still up; the delegate hears the call's progress on the main thread.
    static bool call(const std::string& number, std::shared_ptr<CallStateChangeDelegate> delegate);
    static void hangup();  // main thread: the user ends the call
    // Every accepted `call` and every ringing incoming call is a request with its own id.
    // The id of the latest (main thread; 0 before any), and the hang-up of one request
    // only: a later call stays up.
    static uint64_t lastCallRequest();
    static void hangupRequest(uint64_t request);
    [[nodiscard]] static bool acceptIncomingCall();  // answers the ringing incoming call
    static bool declineIncomingCall();
    static std::string inComingCallNumber();  // while ringing and under 60 s old, else ""
    static void setCallStateDelegate(std::shared_ptr<CallStateChangeDelegate> delegate);
    // Reports an error code to the delegate and ends the call (SIP queue); recorded too.
    static void showErrorAlert(int code);
    static std::vector<int> takeRecordedErrors();
    static bool callInProgress();
    static void setCallInProgress(bool inProgress);  // tests: a call without a peer
    // Tests: an incoming call rings (`number`, arrived now) on a stack that counts as
    // started, without a peer.
    static void setRingingForTesting(const std::string& number);
    static int lastCallEndCode();    // the error that ended the last call
    static void setInitialValues();  // SIP queue
    // The voice device calls use (the simulated phone's own by default).
    static std::shared_ptr<platform::SoundDevice> soundDevice();
    static void setSoundDevice(std::shared_ptr<platform::SoundDevice> device);

    // --- During a call. Entered on the main thread; the work runs on the SIP queue.
    // One run of the no-media watchdog (the calling screen runs it every 10 s of a call):
    // no SIP answer since the last run reports 1001 (1002 for a call-back), no packets
    // for a whole period 1004 (1005 once switched to the phone network).
    static void checkCallState();
    static void mute(bool muted);
    // The loudspeaker, kept across the call and applied again by setAudioCategory.
    static void setSpeakerEnabled(bool enabled);
    static bool speakerEnabled();
    static void setAudioCategory();
    // One DTMF digit played in-band; anything but one character is ignored.
    static void sendDTMF(const std::string& digit);
    // Connected seconds of the current call, -1 when unknown (SIP queue).
    static int get_call_duration();
    // A cellular call rang (the free call lets the device go), ended (it takes it back),
    // or was answered (the free call ends). Each acts only while a free call is up.
    static void onSystemIncomingCall();
    static void onSystemIncomingCallHangup();
    static void onSystemIncomingCallConnected();

    // --- The call-attribute record of an outgoing call, handed on when the call ends.
    using CallAttributes = platform::Value::Dictionary;
    // "caller_callee_milliseconds" without leading "+" ; also records caller and callee.
    static std::string formatCallId(const std::string& caller, const std::string& callee, long long milliseconds);
    // The record's final behaviour for an error code (1004/1005, 1006/1009, 1007, 3002).
    static void recordFinalBehave(int code);
    // Packets received so far on the current call, 0 without media; with `write`, the
    // stream statistics lines are logged and the record's send and receive counts set.
    static int get_rev_pkt_num(bool write);
    // A finished call's record goes to the stored attribute records and its log to the
    // call-log upload (VoipUtils). A finished outgoing call that has the service's Call-ID
    // and connected seconds is reported for its reward: queued on the service-request
    // queue; its answer is not read.
    static void reportDurationToServer(const std::string& serverCallId, int seconds);

    // A SIP message's fields: type, balance, promotion, registered, ratio (X-Time-Bonus),
    // reason (lower case, no spaces), code, msgType (CSeq method), callMode (X-Call-Mode).
    using SipInfo = std::map<std::string, std::string>;
    static SipInfo parceSipMessage(const std::string& message);
    // What a response's reason does to the call: kGoOn (its state decides), kHangUp, or
    // the error code to report.
    static constexpr int kGoOn = -1, kHangUp = 0;
    static int errorForReason(const std::string& reason, const std::string& code, double secondsSinceStart);
    // "+86" and "86" prefixes off the first run of digits of a caller's address.
    static std::string callerNumberFrom(const std::string& uri);

    // An incoming call that rings opens the calling screen (or its notification) and adds
    // the pending call record; no call is placed while a cellular call is up. A call's end
    // goes to the calling screens' client. The remaining log written on entering the
    // background goes to the stored free-call log.
    // Main thread: a free call or call-back request ended; tells the calling screens.
    static void reportHangup(int durationSeconds);
    // Whether the user asked for a vibration when a free call connects or ends: the
    // settings record answers (asked on the main thread).
    enum class CallVibration { OnConnect, OnDisconnect };
    static bool wantsVibration(CallVibration moment);
    // Background: the log of a call no longer in progress goes to the stored log.
    static void writeRemainingCallLog();

    // The roaming notice handed to the notification scheduler (VOIPCall). The keep-alive
    // also runs the presentation library's update check (tests: testing/ScopedConfigUpdateCheck.h).
    static void alertInternationalRoaming();
    static int roamingNoticesQueued();

    static std::string& serviceDomain();
    static std::string installationInstanceId();  // made once, kept in user defaults
    // Tests: the next stack start fails; counts of account adds, add attempts and modifications;
    // the host the account was last configured for; back to the state at launch.
    static void failNextStartForTesting();
    static int accountAdds();
    static int accountAddAttempts();
    static int accountModifies();
    static std::string configuredEdgeHost();
    static int registrationStatus();  // the last final answer to a REGISTER, 0 before any
    static void resetForTesting();

    static constexpr size_t kLogCap = 1048576;
    static constexpr const char* kLogCapMarker = "--ios outgoing log exceed limit length --\n";
};
