/*
 * Turns a SIP or call-back reason into an error and sorts errors into the classes used after a
 * call. forReason walks one constant table from the top and takes the first row that fits the
 * path, so row order is part of the logic. The other class checks build on didNotGetThrough, so a
 * change there reaches them too. No state is kept between calls.
 */
#include "app/voip/FreeCallError.h"

namespace FreeCallErrors {
namespace {

enum class Match { None, Equals, Contains, StartsWith };

// One row a reason. The call path tries every row in order; the call-back path has no rule
// for the rows whose back-call match is None.
struct Row {
    const char* reason;
    ReasonOutcome outcome;
    FreeCallError error;
    Match call;
    Match backCall;
};

using O = ReasonOutcome;
using E = FreeCallError;
// "declined" stands twice, and the late row must come before the quick one, which catches what the
// late row passes over. The HangUp rows carry Unknown because no error goes with them.
constexpr Row kRows[] = {
    {"terminated", O::HangUp, E::Unknown, Match::Equals, Match::None},
    {"canttouchturn", O::Error, E::CantTouchTurn, Match::Equals, Match::Equals},
    {"servermaintain", O::Error, E::ServerMaintenance, Match::Equals, Match::Equals},
    {"gone", O::Error, E::MinutesUsedUp, Match::Equals, Match::Equals},
    // "declined" more than 15 s after the start; the call path only (see forReason).
    {"declined", O::Error, E::DeclinedLate, Match::Equals, Match::None},
    {"busyeverywhere", O::Error, E::BusyEverywhere, Match::Equals, Match::None},
    {"decline", O::Error, E::Decline, Match::Equals, Match::None},
    // The call path hangs up and asks for a login; the call-back path only asks.
    {"authenticationfailed", O::HangUp, E::Unknown, Match::Equals, Match::Equals},
    {"versionexpired", O::Error, E::VersionExpired, Match::Equals, Match::Equals},
    {"serviceunavailable", O::Error, E::ServiceUnavailable, Match::Equals, Match::Equals},
    {"forbidden", O::Error, E::Forbidden, Match::Equals, Match::Equals},
    {"declined", O::Error, E::DeclinedQuickly, Match::Equals, Match::Equals},
    {"mediainiterror", O::Error, E::MediaInitError, Match::Equals, Match::Equals},
    {"requesttimeout", O::Error, E::RequestTimeout, Match::Equals, Match::Equals},
    {"nortptimeout", O::Error, E::NoRtpToPhone, Match::Equals, Match::Equals},
    {"loopdetected", O::Error, E::LoopDetected, Match::Contains, Match::Equals},
    {"transportfailure", O::Error, E::TransportFailure, Match::StartsWith, Match::StartsWith},
    {"connectiontimeout", O::Error, E::ConnectionTimeout, Match::Equals, Match::Equals},
    {"waitforresulttimeout", O::Error, E::WaitForResultTimeout, Match::None, Match::StartsWith},
    {"waitfortryingtimeout", O::Error, E::WaitForTryingTimeout, Match::None, Match::StartsWith},
    {"connectionresetbypeer", O::Error, E::ConnectionReset, Match::Contains, Match::None},
    {"endoffile", O::Error, E::EndOfFile, Match::Contains, Match::None},
    {"flowfailed", O::Error, E::FlowFailed, Match::Contains, Match::None},
    {"badrequest", O::Error, E::BadRequest, Match::Contains, Match::StartsWith},
    {"blacklist", O::Error, E::Blacklisted, Match::Contains, Match::StartsWith},
};

bool matches(Match m, const std::string& reason, const std::string& row) {
    switch (m) {
    case Match::None: return false;
    case Match::Equals: return reason == row;
    case Match::Contains: return reason.find(row) != std::string::npos;
    // Searching backwards from position 0 can only hit at 0, so this tests the prefix without
    // scanning the rest.
    case Match::StartsWith: return reason.rfind(row, 0) == 0;
    }
    return false;
}

}  // namespace

// 9999 yields Unknown, which is a named error, whereas an unlisted number such as 1012 yields
// nothing.
std::optional<FreeCallError> fromCode(int code) {
    for (FreeCallError e : kAll)
        if (FreeCallErrors::code(e) == code) return e;
    return std::nullopt;
}

ReasonResult forReason(Path path, const std::string& reason, double secondsSinceStart) {
    for (const Row& row : kRows) {
        if (!matches(path == Path::Call ? row.call : row.backCall, reason, row.reason)) continue;
        // On the call path "declined" after 20 s gives DeclinedLate; at exactly 15 s this row is
        // skipped and the later one gives DeclinedQuickly. The call-back path never matches this
        // row, so the time has no effect there.
        if (row.error == E::DeclinedLate && secondsSinceStart <= 15) continue;
        // Of the HangUp rows only "authenticationfailed" can match on the call-back path.
        if (path == Path::BackCall && row.outcome == O::HangUp) return {O::RenewLogin, E::Unknown};
        return {row.outcome, row.error};
    }
    return {O::NoRule, E::Unknown};
}

// True for the errors numbered 1001 to 3004, false for the 4000s and Unknown. A new error falls to
// the default and yields false until it is listed here.
bool didNotGetThrough(FreeCallError e) {
    switch (e) {
    case E::NoSipAnswer:
    case E::NoSipAnswerBackCall:
    case E::MediaInitError:
    case E::NoRtp:
    case E::NoRtpToPhone:
    case E::NetworkChanged:
    case E::CantTouchTurn:
    case E::RequestTimeout:
    case E::NoEdgeServer:
    case E::ConnectionReset:
    case E::EndOfFile:
    case E::Forbidden:
    case E::LoopDetected:
    case E::DeclinedQuickly:
    case E::ConnectionTimeout:
    case E::WaitForResultTimeout:
    case E::WaitForTryingTimeout:
    case E::InviteFailed:
    case E::StackFailure:
    case E::TransportFailure:
    case E::BadRequest: return true;
    default: return false;
    }
}

// A quick decline is the other party's choice, not a failure of the free call.
bool offersBackCallGuide(FreeCallError e) { return didNotGetThrough(e) && e != E::DeclinedQuickly; }

// A quick decline counts here, unlike in offersBackCallGuide.
bool mayAskCompensation(FreeCallError e) { return didNotGetThrough(e) || e == E::ServiceUnavailable; }

// ServerMaintenance, FlowFailed, Blacklisted and Unknown are the errors without the tone.
bool playsShortTone(FreeCallError e) {
    switch (e) {
    case E::BusyEverywhere:
    case E::Decline:
    case E::DeclinedLate:
    case E::ServiceUnavailable:
    case E::MinutesUsedUp:
    case E::VersionExpired: return true;
    default: return didNotGetThrough(e);
    }
}

}  // namespace FreeCallErrors
