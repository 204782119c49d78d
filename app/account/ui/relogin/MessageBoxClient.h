#pragma once
// What the login contract and the personal centre ask of the message box above them: a card
// added, and the box shown. app/shell installs the one implementation; read through
// platform::Client<MessageBoxClient>::get(). Main thread, except addMessage (any thread).
#include <string>

#include "platform/base/Client.h"

class MessageBoxClient {
public:
    static constexpr const char* kClientName = "MessageBoxClient";
    virtual ~MessageBoxClient() = default;

    virtual void addMessage(const std::string& title, const std::string& subtitle, int type,
                            const std::string& registerNumber, int priority) = 0;
    virtual void showMessageBox() = 0;
};
