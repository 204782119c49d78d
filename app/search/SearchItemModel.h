#pragma once
// One row of a search result: whose it is, the name and the second text shown (a
// number, or the matched property text) and their highlighted parts. Highlights count
// UTF-16 units: hitNameInfo holds consecutive (start, length) pairs of `name`,
// hitNumberInfo one range of `number` ({0, 0} highlights nothing). attributeID tells what
// matched: 0 the name, the phone property id a number, another property id that property.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Utf.h"

class SearchItemModel {
public:
    virtual ~SearchItemModel() = default;

    int32_t personID = 0;  // 0 or below: a number of no contact
    std::string name;
    std::string number;
    std::vector<int32_t> hitNameInfo;
    platform::text::Range hitNumberInfo;
    int32_t attributeID = 0;
    // (The engine's name query refills items it handed out before field by field: a new
    // field is reset there too.)

    void setHitNumberInfo(platform::text::Range range) { hitNumberInfo = range; }

    // A plain SearchItemModel with the same fields, whatever this object's class: the
    // subclasses' own fields are not carried over; the highlight list is a new list.
    std::shared_ptr<SearchItemModel> copy() const {
        auto out = std::make_shared<SearchItemModel>();
        out->personID = personID;
        out->name = name;
        out->number = number;
        out->hitNameInfo = hitNameInfo;
        out->hitNumberInfo = hitNumberInfo;
        out->attributeID = attributeID;
        return out;
    }
};
