#pragma once
// What a login delegate may answer. Every delegate derives from DefaultLoginController;
// the three optional operations say whether they are answered, getIdentifyController is
// always answered.
#include <optional>

#include "platform/foundation/Value.h"

class LoginProtocol {
public:
    virtual ~LoginProtocol() = default;

    // Handed to the login page unchanged: "origin" and, when set, "text" (its information line).
    virtual bool respondsToPreInfo() const { return false; }
    virtual std::optional<platform::Value::Dictionary> preInfo() { return std::nullopt; }
    // Where a logged-in user goes: at once when already logged in (animated), after a fresh
    // login (not animated when the guide page follows).
    virtual bool respondsToJumpSomeWhereAfterLogin() const { return false; }
    virtual void jumpSomeWhereAfterLogin(bool animated) { (void)animated; }
    // The last step after a fresh login; never for a user who was already logged in.
    virtual bool respondsToDoSomeThingAfterLoginSuccess() const { return false; }
    virtual void doSomeThingAfterLoginSuccess() {}
    // The delegate's kind (0 to 5); kinds 2, 3 and 5 leave the free-call switch alone.
    virtual int getIdentifyController() = 0;
};
