#pragma once
// One condition of a call-log query or delete: the column or expression (one of
// DataBaseModel's condition keys), the operator (one of its operators) and the value,
// always text, also for numbers. A condition with another key is skipped wherever a
// clause is built.
#include <optional>
#include <string>

struct WhereDataModel {
    std::string fieldKey;
    std::string oper;
    std::optional<std::string> fieldValue;  // nothing: no value
};
