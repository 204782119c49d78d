#pragma once
// Whether the address book may be read, and the hint the launch shows while access is
// asked for or refused.
#include <memory>

namespace platform {
class Label;
class View;
}  // namespace platform

class AddressBookAccessUtility {
public:
    // YES exactly when the address book's authorisation status is authorised, on every
    // system version (an old or unreadable version text grants nothing by itself).
    static bool isAccessible();
    // A full-screen white view with the hint picture centred across, its top at 16 % of
    // the screen height on screens below 500 points, else at 22 %.
    static std::shared_ptr<platform::View> accessHintImageView();
    // An empty centred label in the skin's default black, system font 14.
    static std::shared_ptr<platform::Label> commonLabel();
};
