#pragma once
// The answer of one attribution query: named items collected from the entries of
// the attribution data ("c" country, "a1".."a4" area parts, "tc" telecom
// operator, "ac" area code, "yp" yellow-page name).
#include <map>
#include <string>

namespace tallis {

class AttrResult {
public:
    AttrResult();

    // The value of the item with that name, else empty text.
    std::string getValue(std::string name) const;
    std::string getCountry() const { return getValue(countryKey); }
    std::string getTelecome() const { return getValue(telecomKey); }
    std::string getAreaCode() const { return getValue(areaCodeKey); }
    std::string getYellowPage() const { return getValue(yellowPageKey); }
    // The item "a" + index in decimal ("a1" for 1).
    std::string getArea(unsigned int index) const;
    // Area parts 1 to 4; joined: without separator; else with "/" between two
    // neighbouring parts that are both set.
    std::string getFullArea(bool joined) const;

    std::map<std::string, std::string> items;
    std::string countryKey;
    std::string areaKeyPrefix;
    std::string telecomKey;
    std::string typeKey;
    std::string areaCodeKey;
    std::string yellowPageKey;
};

}  // namespace tallis
