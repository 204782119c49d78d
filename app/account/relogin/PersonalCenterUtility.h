#pragma once
// Stand-in until app/account: the personal centre's helpers with its market toast.
// Least form: the market extension toast is scripted, none unless a test or the simulator
// sets one.
#include <optional>
#include <string>

class PersonalCenterUtility {
public:
    // The id of the presentation toast of the personal centre's market slot, or none.
    static std::optional<std::string> getPersonalMarketExtensionStaticToast();
    static void setPersonalMarketExtensionStaticToast(std::optional<std::string> toastId);
};
