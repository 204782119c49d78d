#pragma once
// What the presentation library's manager asks of the layers above it: the pages its
// actions open (a page of the application's fixed registry by name, the presentation web
// page) and the free-call service's call-back contact, which takes the numbers of a
// "voip_callback_numbers" dummy toast. app/shell installs the one implementation; read
// through platform::Client<PresentationClient>::get(). Main thread.
#include <string>
#include <vector>

#include "platform/base/Client.h"

class PresentationClient {
public:
    static constexpr const char* kClientName = "PresentationClient";
    virtual ~PresentationClient() = default;

    // Pushes a new page of the named class from the application's fixed registry on the
    // root navigation controller unless the top page already is one; false for a name
    // outside the registry.
    virtual bool launchLocalPage(const std::string& name) = 0;
    // The presentation web page with the address and title, pushed on the root navigation
    // controller; true when a page was opened.
    virtual bool openWebPage(const std::string& url, const std::string& title, bool requestToken) = 0;
    // The call-back contact takes the numbers; true when it changed.
    virtual bool updateCallbackNumbers(const std::vector<std::string>& numbers) = 0;
};
