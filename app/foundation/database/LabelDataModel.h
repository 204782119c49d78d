#pragma once
// A label and value pair. The database's ORDER BY builder reads the label as the column
// and the value as the direction. A small stand-in kept beside the database until the
// contact layer brings its own model.
#include <string>

#include "platform/foundation/Value.h"

struct LabelDataModel {
    std::string labelKey;
    platform::Value labelValue;
};
