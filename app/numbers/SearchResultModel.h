#pragma once
// The least of the search layer's result record that the number layer needs: the text a
// result answers and its result list.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/numbers/RuleModel.h"

class SearchResultModel {
public:
    std::optional<std::string> searchKey;
    std::vector<std::shared_ptr<RuleModel>> searchResults;
};
