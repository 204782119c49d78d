#pragma once
// The subject of a contact page: a contact of the address book (infoType 1, by its record
// id) or a number that belongs to no contact (infoType 2, by the number text), with the
// pictures and the two header lines shown for it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class Image;
}

class ContactInfoModel {
public:
    static constexpr int32_t kKnownContact = 1;
    static constexpr int32_t kUnknownNumber = 2;

    int32_t infoType = 0;
    int32_t personId = 0;                    // 0 for a number's page
    std::optional<std::string> phoneNumber;  // a number's page only
    std::shared_ptr<platform::Image> photoImage;
    std::shared_ptr<platform::Image> bgImage;  // nil: the header shows no background picture
    std::optional<std::string> firstStr;
    std::optional<std::string> secondStr;
};
