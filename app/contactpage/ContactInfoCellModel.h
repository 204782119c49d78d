#pragma once
// One row of a contact page: its value (also what Copy copies), its small label, the
// address a tap opens (web, map and social rows) and its kind.
#include <cstdint>
#include <optional>
#include <string>

class ContactInfoCellModel {
public:
    // Row kinds, in the order the rows appear; 0 and 1 make section 0, the others section 1.
    enum CellType : int32_t {
        kPhoneNumber = 0,
        kFaceTime = 1,
        kEmail = 2,
        kBirthday = 3,
        kGroups = 4,
        kNote = 5,
        kURL = 6,
        kAddress = 7,
        kSocialProfile = 8,
        kInstantMessage = 9,
        kRelatedName = 10,
    };

    std::string mainStr;
    std::optional<std::string> subStr;
    std::optional<std::string> url;
    int32_t cellType = kPhoneNumber;
};
