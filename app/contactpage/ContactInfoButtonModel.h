#pragma once
// One shortcut button of a contact page's header: its glyph in the icon font, its caption
// and the tag its press reports.
#include <cstdint>
#include <string>

class ContactInfoButtonModel {
public:
    std::string iconStr;
    std::string titleStr;
    int32_t buttonTag = 0;
};
