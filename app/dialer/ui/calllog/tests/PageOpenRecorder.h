#pragma once
// Records the contact pages the rows' detail buttons open through their route, in order: a contact's page by
// its person id, else a number's page (person id 0). The rows' other asks are handed to
// the functions of the fake, which a test may replace.
#include <cstdint>
#include <string>
#include <vector>

#include "app/dialer/ui/calllog/testing/FakeCallRowsClient.h"
#include "app/uikit/testing/ScopedRoute.h"

struct ShownPage {
    int32_t personID = 0;
    std::string number;
    bool operator==(const ShownPage&) const = default;
};

class ShownPagesRecorder : public FakeCallRowsClient {
public:
    std::vector<ShownPage> shown;

private:
    ScopedRoute<route::ContactPage> contactRoute_{[this](const route::ContactPage& r) {
        shown.push_back(r.personID > 0 ? ShownPage{r.personID, ""} : ShownPage{0, r.number.value_or("")});
        return Navigator::Page();
    }};
};
