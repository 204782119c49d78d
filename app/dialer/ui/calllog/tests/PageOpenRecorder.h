#pragma once
// Records the pages the rows' detail buttons ask to open, in order: a contact's page by
// its person id, else a number's page (person id 0). The rows' other asks are handed to
// the functions of the fake, which a test may replace.
#include <cstdint>
#include <string>
#include <vector>

#include "app/dialer/ui/calllog/testing/FakeCallRowsClient.h"

struct ShownPage {
    int32_t personID = 0;
    std::string number;
    bool operator==(const ShownPage&) const = default;
};

class ShownPagesRecorder : public FakeCallRowsClient {
public:
    ShownPagesRecorder() {
        contactPage = [this](int32_t id, const std::optional<std::string>& number) {
            shown.push_back(id > 0 ? ShownPage{id, ""} : ShownPage{0, number.value_or("")});
        };
    }
    std::vector<ShownPage> shown;
};
