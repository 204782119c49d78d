#pragma once
// What the call-log and search rows ask of the layers around them: the contact page (above
// this library), the notification manager's alert queue and the dial pad's input. app/shell
// installs the one implementation; the rows read it through
// platform::Client<CallRowsClient>::get(). Main thread.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/base/Client.h"

class CallRowsClient {
public:
    static constexpr const char* kClientName = "CallRowsClient";
    virtual ~CallRowsClient() = default;

    // A row's detail button: the contact's page by person id (> 0), else the number's page.
    virtual void openContactPage(int32_t personID, const std::optional<std::string>& number) = 0;
    // A row action asks for an alert of the notification manager (0: the bottom reminder).
    virtual void addAlertType(int type) = 0;
    // A call placed from a search row empties the dial pad's input.
    virtual void clearDialInput() = 0;
};
