#pragma once
// Records the pages the rows' detail buttons ask to open, in order: a contact's page by
// its person id, else a number's page (person id 0).
#include <cstdint>
#include <string>
#include <vector>

#include "app/dialer/calllog/DetailButtonContactCell.h"

struct ShownPage {
    int32_t personID = 0;
    std::string number;
    bool operator==(const ShownPage&) const = default;
};

inline std::vector<ShownPage>& shownPages() {
    static std::vector<ShownPage> shown;
    return shown;
}

inline void recordShownPages() {
    shownPages().clear();
    DetailButtonContactCell::setContactPageOpener([](int32_t id, const std::optional<std::string>& number) {
        shownPages().push_back(id > 0 ? ShownPage{id, ""} : ShownPage{0, number.value_or("")});
    });
}
