#pragma once
// The login page's requests: a verification code by text message or voice call, and the
// sign-in with a number and its code. They block, so they run on the service queue; the
// result code is handed to `done` on the main thread (the queue waits for it). The page asks
// and shows the answer; it fetches nothing itself.
#include <functional>
#include <string>

class LoginRequests {
public:
    using Done = std::function<void(int result)>;
    // A code by text message is asked only while the network is reachable (else the result is
    // 0); a voice call is always asked.
    static void askVerifyCode(const std::string& number, bool voice, Done done);
    // Signs in while the network is reachable (else the result is 0); after a successful
    // sign-in `followUp` (when given) runs on the queue and its code is the result.
    static void signIn(const std::string& number, const std::string& code, std::function<int()> followUp, Done done);
};
