#pragma once
// One entry of the contact property cache: one person's value of one searchable
// property, a text for the single-valued properties and a list of labelled values for
// the multi-valued ones. Entries never change: the cache replaces them, so a reader may
// keep one as long as it likes.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "app/foundation/LabelDataModel.h"

class AttributeModel {
public:
    using Labels = std::vector<LabelDataModel>;
    using Value = std::variant<std::string, Labels>;

    AttributeModel(int32_t personID, Value attribute) : personID(personID), attribute(std::move(attribute)) {}

    // The text, or nullptr for a list.
    const std::string* text() const { return std::get_if<std::string>(&attribute); }
    // The list, or nullptr for a text.
    const Labels* labels() const { return std::get_if<Labels>(&attribute); }

    const int32_t personID;
    const Value attribute;
};
