#pragma once
// What the presentation library's manager asks of the layers above it: the free-call
// service's call-back contact (the pages its actions open go through the navigator), which takes the numbers of a
// "voip_callback_numbers" dummy toast. app/shell installs the one implementation; read
// through platform::Client<PresentationClient>::get(). Main thread.
#include <string>
#include <vector>

#include "platform/base/Client.h"

class PresentationClient {
public:
    static constexpr const char* kClientName = "PresentationClient";
    virtual ~PresentationClient() = default;

    // The call-back contact takes the numbers; true when it changed.
    virtual bool updateCallbackNumbers(const std::vector<std::string>& numbers) = 0;
};
