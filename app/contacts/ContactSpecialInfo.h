#pragma once
// One special entry of the contact list (type 1: the free-call friends entry). The A-Z
// index keeps these in its "special" section as they are.
#include <cstdint>
#include <string>

class ContactSpecialInfo {
public:
    int32_t type = 0;
    std::string imageName;
    std::string mainTitle;
    std::string subTitle;
    int32_t number = 0;  // the count shown with the entry
};
