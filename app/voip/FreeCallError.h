#pragma once
// The free-call error codes by name, and the one table that maps a SIP or call-back reason
// (lower-cased, blanks removed) to its code. The numbers are what the servers, the usage
// records and the after-call pages' stored state carry; code decides by name.
#include <optional>
#include <string>

// One row per error: its name and its number. The enum and the lookup by number are made
// from these rows.
#define FREE_CALL_ERROR_ROWS(X)                                                        \
    X(NoSipAnswer, 1001)         /* direct call: no SIP answer since the last check */ \
    X(NoSipAnswerBackCall, 1002) /* the same while a cellular call is in progress */   \
    X(MediaInitError, 1003)      /* disconnected without a SIP message */              \
    X(NoRtp, 1004)               /* no media for a whole period */                     \
    X(NoRtpToPhone, 1005)        /* the same after the switch to a call to a phone */  \
    X(NetworkChanged, 1006)      /* the network changed during the call */             \
    X(CantTouchTurn, 1007)       /* the relay cannot be reached */                     \
    X(RequestTimeout, 1008)                                                            \
    X(NoEdgeServer, 1009) /* no edge server could be chosen or answered */             \
    X(ConnectionReset, 1010)                                                           \
    X(EndOfFile, 1011) /* the connection was closed */                                 \
    X(Forbidden, 2001)                                                                 \
    X(LoopDetected, 2002)                                                              \
    X(DeclinedQuickly, 2003) /* the other party declined within 15 s of the start */   \
    X(ConnectionTimeout, 2004)                                                         \
    X(WaitForResultTimeout, 2005) /* call-back: no result after "TRYING" */            \
    X(WaitForTryingTimeout, 2006) /* call-back: no "TRYING" */                         \
    X(InviteFailed, 3001)         /* the call could not be set up */                   \
    X(StackFailure, 3002)         /* the SIP stack could not be set up */              \
    X(TransportFailure, 3003)                                                          \
    X(BadRequest, 3004)                                                                \
    X(BusyEverywhere, 4001)                                                            \
    X(Decline, 4002)                                                                   \
    X(DeclinedLate, 4003) /* declined more than 15 s after the start */                \
    X(ServiceUnavailable, 4004)                                                        \
    X(MinutesUsedUp, 4005) /* the free minutes are used up ("gone") */                 \
    X(VersionExpired, 4006)                                                            \
    X(ServerMaintenance, 4007)                                                         \
    X(FlowFailed, 4008)                                                                \
    X(Blacklisted, 4009)                                                               \
    X(Unknown, 9999) /* a reason no row names */

enum class FreeCallError : int {
#define FREE_CALL_ERROR_ENUMERATOR(name, number) name = number,
    FREE_CALL_ERROR_ROWS(FREE_CALL_ERROR_ENUMERATOR)
#undef FREE_CALL_ERROR_ENUMERATOR
};

namespace FreeCallErrors {

constexpr int code(FreeCallError e) { return static_cast<int>(e); }
// Every error, in the rows' order.
inline constexpr FreeCallError kAll[] = {
#define FREE_CALL_ERROR_ITEM(name, number) FreeCallError::name,
    FREE_CALL_ERROR_ROWS(FREE_CALL_ERROR_ITEM)
#undef FREE_CALL_ERROR_ITEM
};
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
