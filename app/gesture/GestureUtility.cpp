#include "app/gesture/GestureUtility.h"

#include <cctype>
#include <cstdlib>

namespace {

// What follows the action's prefix; the whole name for an unknown action.
std::string afterPrefix(const std::string& name, int action) {
    const std::string prefix = action == 0 ? "Call_" : action == 1 ? "Sms_" : "";
    if (!prefix.empty() && name.rfind(prefix, 0) == 0) return name.substr(prefix.size());
    return name;
}

}  // namespace

int GestureUtility::getActionType(const std::string& name) {
    if (name.rfind("Call_", 0) == 0) return 0;
    if (name.rfind("Sms_", 0) == 0) return 1;
    return 2;
}

int GestureUtility::getGestureItemType(const std::string& name) {
    static const std::string kFirst = "First";
    if (name.size() >= kFirst.size() && name.compare(name.size() - kFirst.size(), kFirst.size(), kFirst) == 0) return 0;
    return 2;
}

std::string GestureUtility::getNumberWithAction(const std::string& name, int action) {
    const std::string rest = afterPrefix(name, action);
    const auto underscore = rest.find('_');
    if (underscore == std::string::npos) return "";
    std::string digits;
    for (char c : rest.substr(underscore + 1))
        if (std::isdigit(static_cast<unsigned char>(c))) digits.push_back(c);
    return digits;
}

int32_t GestureUtility::getPersonIDWithAction(const std::string& name, int action) {
    const std::string rest = afterPrefix(name, action);
    const std::string id = rest.substr(0, rest.find('_'));
    // Read as a text's integer value: leading digits (with a sign), 0 when there are none.
    return static_cast<int32_t>(std::strtol(id.c_str(), nullptr, 10));
}
