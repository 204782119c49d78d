#pragma once
// What the contact screens ask of the contact lists above them: the group selector page.
// app/shell installs the one implementation; read through
// platform::Client<ContactScreensClient>::get(). Main thread.
#include <cstdint>
#include <memory>
#include <vector>

#include "app/contactinfo/ui/screens/DetailGroupInfo.h"
#include "platform/base/Client.h"

class GroupSelectorDelegate;
namespace platform {
class ViewController;
}

class ContactScreensClient {
public:
    static constexpr const char* kClientName = "ContactScreensClient";
    virtual ~ContactScreensClient() = default;

    using Page = std::shared_ptr<platform::ViewController>;
    using Rows = std::vector<std::shared_ptr<DetailGroupInfo>>;

    // The group selector page for that person, telling the delegate (held until the page is
    // gone) when it is left; the rows are its first list (empty: the page builds its own).
    // Null: nothing opens.
    virtual Page makeGroupSelector(int32_t personId, std::shared_ptr<GroupSelectorDelegate> delegate, Rows rows) = 0;
};
