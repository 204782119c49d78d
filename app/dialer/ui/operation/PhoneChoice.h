#pragma once
// The phones of a person as the number choice sheets list them (number in the display
// grouping, then label, per phone), and the sheet itself on the top page of a navigation
// controller. A chosen row stands for the phone of its index, as stored.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class FennickPopUpSheet;
class FennickPopUpSheetDelegate;
namespace platform {
class NavigationController;
}

class PhoneChoice {
public:
    struct Phone {
        std::string number, label;
    };
    // The person's phones in their order; none for a person id of 0 or less.
    static std::vector<Phone> phonesOf(int32_t personId);
    // The sheet of the texts under the title, shown on the top page of nav.
    static std::shared_ptr<FennickPopUpSheet> show(const std::string& titleKey, std::vector<std::string> content,
                                                   int type, std::weak_ptr<FennickPopUpSheetDelegate> delegate,
                                                   const std::shared_ptr<platform::NavigationController>& nav);
    // Number as shown, label, number as shown, label ...
    static std::vector<std::string> contentOf(const std::vector<Phone>& phones);
    // The stored number of the chosen row; none for an index out of the list.
    static std::optional<std::string> numberAt(const std::vector<Phone>& phones, int index);
};
