#pragma once
// Tests only: the group selector's route for the object's life; by default no page is made
// (nothing opens).
#include <functional>
#include <memory>
#include <vector>

#include "app/uikit/testing/ScopedRoute.h"

class FakeGroupSelectorRoute {
public:
    using Page = Navigator::Page;
    using Rows = std::vector<std::shared_ptr<DetailGroupInfo>>;

    std::function<Page(int32_t, std::shared_ptr<GroupSelectorDelegate>, Rows)> groupSelector =
        [](int32_t, std::shared_ptr<GroupSelectorDelegate>, Rows) { return Page(); };

private:
    ScopedRoute<route::GroupSelector> route_{
        [this](const route::GroupSelector& r) { return groupSelector(r.personId, r.delegate, r.rows); }};
};
