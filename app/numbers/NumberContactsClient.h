#pragma once
// What the number layer asks of the contact layer, which lies above it: who owns a number
// (the attribution of a contact's number is told apart from a stranger's), and the
// renormalisation of the contacts' stored numbers after the number settings or rules
// changed. app/shell installs the one implementation; read through
// platform::Client<NumberContactsClient>::get().
#include <cstdint>
#include <functional>
#include <string>

#include "platform/base/Client.h"

class NumberContactsClient {
public:
    static constexpr const char* kClientName = "NumberContactsClient";
    virtual ~NumberContactsClient() = default;

    // The person owning the number, above 0; anything else when no contact owns it.
    virtual int32_t contactOwning(const std::string& number) = 0;
    // One renormalisation, run on the renormalisation thread: the action first (it hands
    // the change to the number core; none for new number rules), then the contacts'
    // stored normalised forms rewritten.
    virtual void renormalise(const std::function<void()>& action) = 0;
};
