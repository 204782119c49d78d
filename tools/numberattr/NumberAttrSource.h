// The entries of the application's numberAttr.img, made from public facts: the
// offline geocoder of libphonenumber (Chinese descriptions of area codes and of
// mobile number blocks), the Chinese names of countries, and the carrier of each
// mainland mobile segment.
//
// Entry syntax (read by the number core's attribution): key "#" items, items
// separated by ";", each name ":" value: "c" country, "a1" province or
// municipality, "a2" city, "tc" carrier, "ac" calling code and area code. Items
// of a longer key replace those of a shorter one, so a block of numbers needs an
// entry only where it differs from the block around it.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tools/datafile_writer/DataFileWriter.h"

namespace numberattr {

struct AreaParts {
    std::string province;  // "江苏", "北京", "内蒙古"
    std::string city;      // "常州", empty for a municipality
    bool operator==(const AreaParts&) const = default;
};

// "江苏省常州市" → {"江苏", "常州"}; "北京市" → {"北京", ""}; "新疆乌鲁木齐市" → {"新疆", "乌鲁木齐"};
// several cities keep one form each: "陕西省西安市、咸阳市" → {"陕西", "西安、咸阳"}.
AreaParts splitDescription(std::string_view description);

// The carrier of a three-digit mainland mobile segment (138 → "移动"), or empty
// (also for a segment whose carriers differ by block, such as 170), from the
// number core's segment table.
std::string carrierOfSegment(int segment);

// The fewest entries under which the longest entry key that begins a leaf key
// holds that leaf's value. leaves: keys of one length, all beginning with root,
// sorted; inherited: the value in effect at root. Values are items "name:value"
// separated by ";", in the same order in every leaf. Each node carries only the
// items all its leaves agree on (the others empty), so a short prefix never
// names a place some of its numbers are not in, and gets an entry where it
// differs from its parent's.
std::vector<std::pair<std::string, std::string>> compressPrefixes(const std::map<std::string, std::string>& leaves,
                                                                  const std::string& root,
                                                                  const std::string& inherited);

// Every entry, from libphonenumber's data.
std::vector<datafile_writer::Record> collectRecords();

}  // namespace numberattr
