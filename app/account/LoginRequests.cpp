/*
 * Both requests follow one path: the arguments are copied into a block for the service queue, the
 * blocking call runs there, and one int comes back through `done`. The int starts at 0, so a
 * skipped call reports 0. `done` is called without a test and must hold a function.
 */
#include "app/account/LoginRequests.h"

#include <utility>

#include "calder/ServiceResult.h"
#include "app/net/CalderFeatureExecutor.h"
#include "app/net/Reachability.h"
#include "platform/dispatch/Queue.h"

namespace {

bool reachable() {
    return Reachability::shareReachability()->currentReachabilityStatus() != Reachability::NotReachable;
}

}  // namespace

void LoginRequests::askVerifyCode(const std::string& number, bool voice, Done done) {
    CalderFeatureExecutor::getQueue()->async([number, voice, done = std::move(done)] {
        int result = 0;
        if (voice || reachable()) result = CalderFeatureExecutor::askVerifyCode(number, voice);
        // The block can borrow `done` by reference only because sync returns after it has run; an
        // async post would outlive the capture.
        platform::Queue::main()->sync([&done, result] { done(result); });
    });
}

void LoginRequests::signIn(const std::string& number, const std::string& code, std::function<int()> followUp,
                           Done done) {
    CalderFeatureExecutor::getQueue()->async([number, code, followUp = std::move(followUp), done = std::move(done)] {
        int result = 0;
        if (reachable()) result = CalderFeatureExecutor::registerWithNumber(number, code);
        // The follow-up's code replaces the sign-in's: if it returns 5, `done` gets 5 although the
        // sign-in succeeded.
        if (result == calder::code(calder::ServiceResult::Success) && followUp) result = followUp();
        platform::Queue::main()->sync([&done, result] { done(result); });
    });
}
