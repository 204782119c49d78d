#pragma once
// The answer to one keyword: the keyword, its rows in display order and which search
// front end made it (0 dial pad, 1 contact list, 3 picker, 4 SMS picker, 6 gesture
// picker). A row is held as a shared pointer of its own kind: a search hit
// (std::shared_ptr<SearchItemModel>, subclasses upcast to it), a call-history record
// (std::shared_ptr<CallLogDataModel>) for the dial pad's empty keyword, or a dial rule
// (std::shared_ptr<RuleModel>) for the number layer.
#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class SearchResultModel {
public:
    using Entries = std::vector<std::any>;

    std::optional<std::string> searchKey;
    Entries searchResults;
    int32_t searchType = 0;

    // A new result with the same keyword and type and a new list of the same rows.
    std::shared_ptr<SearchResultModel> copy() const { return std::make_shared<SearchResultModel>(*this); }

    // The rows held as std::shared_ptr<T>, in order; others are left out.
    template <class T>
    std::vector<std::shared_ptr<T>> resultsOf() const {
        std::vector<std::shared_ptr<T>> out;
        for (const auto& entry : searchResults)
            if (const auto* p = std::any_cast<std::shared_ptr<T>>(&entry)) out.push_back(*p);
        return out;
    }
};
