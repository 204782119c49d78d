#pragma once
// What the scheduled server visits (ScheduleInternetVisit) ask of the service accounts'
// message box above them: a card for a bonus event. app/shell installs the one
// implementation; read through platform::Client<MessageCardsClient>::get().
#include <string>

#include "platform/base/Client.h"

class MessageCardsClient {
public:
    static constexpr const char* kClientName = "MessageCardsClient";
    virtual ~MessageCardsClient() = default;

    // A message-box card (title, subtitle, type).
    virtual void addMessageCard(const std::string& title, const std::string& subtitle, int type) = 0;
};
