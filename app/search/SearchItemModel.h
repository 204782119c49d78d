#pragma once
// One contact found by a search: who, the name shown and the highlighted parts of the
// name as consecutive (start, length) pairs in UTF-16 units. The search result models
// add their further fields to this class.
#include <cstdint>
#include <string>
#include <vector>

class SearchItemModel {
public:
    int32_t personID = 0;
    std::string name;
    std::vector<int32_t> hitNameInfo;
};
