#pragma once
// Tests only: the dial pad's lookup of the caller behind its input goes to `lookup` for the
// life of this object, in place of the caller-id flow; the previous one comes back after.
// The lookup runs on the lookup worker with the normalised number and hands a useful
// identity to the block on the main thread.
#include <functional>
#include <memory>
#include <string>

class CallerIDInfoModel;

namespace phone_pad {
using CallerLookup =
    std::function<void(const std::string& number, std::function<void(const std::shared_ptr<CallerIDInfoModel>&)>)>;
// Replaces the lookup (empty: the caller-id flow) and returns the previous one.
CallerLookup exchangeCallerLookupForTesting(CallerLookup lookup);
}  // namespace phone_pad

class ScopedCallerLookup {
public:
    explicit ScopedCallerLookup(phone_pad::CallerLookup lookup)
        : previous_(phone_pad::exchangeCallerLookupForTesting(std::move(lookup))) {}
    ~ScopedCallerLookup() { phone_pad::exchangeCallerLookupForTesting(std::move(previous_)); }
    ScopedCallerLookup(const ScopedCallerLookup&) = delete;
    ScopedCallerLookup& operator=(const ScopedCallerLookup&) = delete;

private:
    phone_pad::CallerLookup previous_;
};
