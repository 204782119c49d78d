#pragma once
// Tests only: the keep-alive's configuration update check runs `check` for the life of this
// object, in place of the presentation library's; the previous one comes back after.
#include <functional>

namespace pjsip_manager {
// Replaces the check (empty: the presentation library's) and returns the previous one.
std::function<void()> exchangeConfigUpdateCheckForTesting(std::function<void()> check);
}  // namespace pjsip_manager

class ScopedConfigUpdateCheck {
public:
    explicit ScopedConfigUpdateCheck(std::function<void()> check)
        : previous_(pjsip_manager::exchangeConfigUpdateCheckForTesting(std::move(check))) {}
    ~ScopedConfigUpdateCheck() { pjsip_manager::exchangeConfigUpdateCheckForTesting(std::move(previous_)); }
    ScopedConfigUpdateCheck(const ScopedConfigUpdateCheck&) = delete;
    ScopedConfigUpdateCheck& operator=(const ScopedConfigUpdateCheck&) = delete;

private:
    std::function<void()> previous_;
};
