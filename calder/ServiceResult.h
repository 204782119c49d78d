#pragma once
// The result codes of the account services' replies ("result_code") by name, in one list.
// The numbers are what the servers send; code decides by name
// (build_checks.user_defaults_read_through_catalogue refuses a bare listed number elsewhere).
namespace calder {

enum class ServiceResult : int {
    Success = 2000,
    // 4000...4099 are the session's failures, met by the feature itself.
    NotSignedIn = 4001,      // a re-login is raised
    SignInRefused = 4002,    // a re-login is raised
    SessionNotValid = 4003,  // an activation (or a re-login on a signed channel) is raised
    LoginExpired = 4004,     // a re-login is raised; the traffic extraction asks to log in again
    BadPhoneNumber = 4102,   // a verification code was asked for a number that is not a phone's
    // The traffic extraction's answers; all but ExchangeAccepted are refusals, as worded in
    // the string tables ("taobao_exchange_…").
    ExchangeAccepted = 4321,  // accepted: the data arrives within the month (a success)
    ExchangeBalanceTooLow = 4322,
    TaskBonusNotGranted = 4323,  // a task-bonus claim answered with the task's flags, not a success
    ExchangeRegionUnsupported = 4324,
    ExchangeMonthlyLimit = 4325,
    ExchangeAccountWrong = 4326,
    ExchangeServiceBusy = 4327,  // its own text, the general confirm and close events
    ExchangeAccountTaken = 4328,
    ExchangeAmountInvalid = 4329,
    ExchangeOfferEnded = 4330,
};

constexpr int code(ServiceResult r) { return static_cast<int>(r); }
constexpr bool is(long long resultCode, ServiceResult r) { return resultCode == code(r); }

// The range of the session's failures.
inline constexpr int kSessionFailureFirst = 4000;
inline constexpr int kSessionFailureLast = 4099;

}  // namespace calder
