#pragma once
// One condition of a call-history query: the column or expression, the operator and
// the value. A small stand-in kept beside the database until the call history brings
// its own model.
#include <optional>
#include <string>

struct WhereDataModel {
    std::string fieldKey;
    std::string oper;
    std::optional<std::string> fieldValue;  // nothing: no value
};
