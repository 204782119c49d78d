#pragma once
// The group selector page sits above the contact screens, with the contact lists; the launch
// fills its maker. Until it is filled no page opens. Main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/contactinfo/screens/DetailGroupInfo.h"

class GroupSelectorDelegate;
namespace platform {
class ViewController;
}

class GroupSelectorMaker {
public:
    using Page = std::shared_ptr<platform::ViewController>;
    using Rows = std::vector<std::shared_ptr<DetailGroupInfo>>;
    // The page for that person, telling the delegate (held until the page is gone) when it
    // is left; the rows are its first list (empty: the page builds its own).
    using Maker = std::function<Page(int32_t personId, std::shared_ptr<GroupSelectorDelegate> delegate, Rows rows)>;

    static void setMaker(Maker maker);
    // Null when no maker is filled.
    static Page make(int32_t personId, std::shared_ptr<GroupSelectorDelegate> delegate, Rows rows);
    static void resetForTesting();
};
