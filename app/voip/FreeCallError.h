#pragma once
// The free-call error codes by name, and the one table that maps a SIP or call-back reason
// (lower-cased, blanks removed) to its code. The numbers are what the servers, the usage
// records and the after-call pages' stored state carry; code decides by name.
#include <optional>
#include <string>

enum class FreeCallError : int {
    NoSipAnswer = 1001,          // direct call: no SIP answer since the last check
    NoSipAnswerBackCall = 1002,  // the same while a cellular call is in progress
    MediaInitError = 1003,       // disconnected without a SIP message
    NoRtp = 1004,                // no media for a whole period
    NoRtpToPhone = 1005,         // the same after the switch to a call to a phone
    NetworkChanged = 1006,       // the network changed during the call
    CantTouchTurn = 1007,        // the relay cannot be reached
    RequestTimeout = 1008,
    NoEdgeServer = 1009,  // no edge server could be chosen or answered
    ConnectionReset = 1010,
    EndOfFile = 1011,  // the connection was closed
    Forbidden = 2001,
    LoopDetected = 2002,
    DeclinedQuickly = 2003,  // the other party declined within 15 s of the start
    ConnectionTimeout = 2004,
    WaitForResultTimeout = 2005,  // call-back: no result after "TRYING"
    WaitForTryingTimeout = 2006,  // call-back: no "TRYING"
    InviteFailed = 3001,          // the call could not be set up
    StackFailure = 3002,          // the SIP stack could not be set up
    TransportFailure = 3003,
    BadRequest = 3004,
    BusyEverywhere = 4001,
    Decline = 4002,
    DeclinedLate = 4003,  // declined more than 15 s after the start
    ServiceUnavailable = 4004,
    MinutesUsedUp = 4005,  // the free minutes are used up ("gone")
    VersionExpired = 4006,
    ServerMaintenance = 4007,
    FlowFailed = 4008,
    Blacklisted = 4009,
    Unknown = 9999,  // a reason no row names
};

namespace FreeCallErrors {

constexpr int code(FreeCallError e) { return static_cast<int>(e); }
// The named error of a code; nothing for a number that is no free-call error.
std::optional<FreeCallError> fromCode(int code);

// What a reason does in the free call (the SIP response) and in the call-back request.
enum class Path { Call, BackCall };
enum class ReasonOutcome { Error, HangUp, RenewLogin, NoRule };
struct ReasonResult {
    ReasonOutcome outcome = ReasonOutcome::NoRule;
    FreeCallError error = FreeCallError::Unknown;
};
// The first row of the table that matches the reason on that path. `secondsSinceStart`
// splits "declined" on the call path (more than 15 s: DeclinedLate).
ReasonResult forReason(Path path, const std::string& reason, double secondsSinceStart = 0);

// The after-call page's classes: the call did not get through (network, media, transport
// and signalling failures), or the service refused it.
bool didNotGetThrough(FreeCallError e);
// Failures after which the call-back guide is offered on later calls.
bool offersBackCallGuide(FreeCallError e);
// Failures for which an error compensation may be asked.
bool mayAskCompensation(FreeCallError e);
// Failures that end with the short tone.
bool playsShortTone(FreeCallError e);

}  // namespace FreeCallErrors
