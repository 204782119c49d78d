#pragma once
// The number layer's questions, answered by the contact layer: a number's owner (from the
// number map, else the contact engine), and the contacts' stored numbers renormalised after
// a change of the number settings or rules. app/shell installs one; tests and benchmarks put
// one in with ContactNumbersLink (testing/).
#include <cstdint>
#include <functional>
#include <string>

#include "app/numbers/NumberContactsClient.h"

class NumberContacts final : public NumberContactsClient {
public:
    int32_t contactOwning(const std::string& number) override;
    void renormalise(const std::function<void()>& action) override;
};
