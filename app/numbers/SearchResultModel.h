#pragma once
// The answer to one keyword: the keyword, its rows in display order and which search
// front end made it (0 dial pad, 1 contact list, 3 picker, 4 SMS picker, 6 gesture
// picker). A row is one of three kinds, each held as a shared pointer: a search hit
// (subclasses held as SearchItemModel), a call-history record for the dial pad's empty
// keyword, or a dial rule for the number layer. The kinds are only named here; whoever
// makes or reads a row includes its own header.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

class SearchItemModel;
class CallLogDataModel;
class RuleModel;

class SearchResultModel {
public:
    using Row =
        std::variant<std::shared_ptr<SearchItemModel>, std::shared_ptr<CallLogDataModel>, std::shared_ptr<RuleModel>>;
    using Entries = std::vector<Row>;

    std::optional<std::string> searchKey;
    Entries searchResults;
    int32_t searchType = 0;

    // A new result with the same keyword and type and a new list of the same rows.
    std::shared_ptr<SearchResultModel> copy() const { return std::make_shared<SearchResultModel>(*this); }

    // The rows of kind T, in order; rows of the other kinds are left out.
    template <class T>
    std::vector<std::shared_ptr<T>> resultsOf() const {
        std::vector<std::shared_ptr<T>> out;
        for (const auto& entry : searchResults)
            if (const auto* p = std::get_if<std::shared_ptr<T>>(&entry)) out.push_back(*p);
        return out;
    }

    // The row at `index` when it is of kind T; null for another kind or past the end.
    template <class T>
    std::shared_ptr<T> rowAs(std::size_t index) const {
        if (index >= searchResults.size()) return nullptr;
        const auto* p = std::get_if<std::shared_ptr<T>>(&searchResults[index]);
        return p ? *p : nullptr;
    }
};
