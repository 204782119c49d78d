#pragma once
// What an operation command acts on, typed: a call record, a search hit (a dial-pad hit
// held as its base) or a cached contact; OtherRow for a row of another kind, nothing when
// there is no row. The kinds are only named here; whoever makes or reads a target includes
// its own header.
#include <memory>
#include <variant>

class CallLogDataModel;
class ContactCacheDataModel;
class SearchItemModel;

struct OtherRow {};

using OperationTarget =
    std::variant<std::monostate, std::shared_ptr<CallLogDataModel>, std::shared_ptr<SearchItemModel>,
                 std::shared_ptr<ContactCacheDataModel>, OtherRow>;
