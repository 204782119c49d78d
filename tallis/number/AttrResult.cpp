/*
 * Reads the items of one attribution answer by short fixed keys, a missing item giving empty text,
 * and joins the area parts into one text.
 */
#include "tallis/number/AttrResult.h"

namespace tallis {

AttrResult::AttrResult()
    : countryKey("c"), areaKeyPrefix("a"), telecomKey("tc"), typeKey("t"), areaCodeKey("ac"), yellowPageKey("yp") {}

std::string AttrResult::getValue(std::string name) const {
    auto found = items.find(name);
    return found == items.end() ? std::string() : found->second;
}

std::string AttrResult::getArea(unsigned int index) const { return getValue(areaKeyPrefix + std::to_string(index)); }

std::string AttrResult::getFullArea(bool joined) const {
    std::string parts[4];
    for (unsigned int i = 0; i < 4; ++i) parts[i] = getArea(i + 1);
    std::string out;
    for (int i = 0; i < 4; ++i) {
        out += parts[i];
        // An empty part takes both its separators with it: "A", "B", "", "D" give "A/BD".
        if (!joined && i < 3 && !parts[i].empty() && !parts[i + 1].empty()) out += "/";
    }
    return out;
}

}  // namespace tallis
