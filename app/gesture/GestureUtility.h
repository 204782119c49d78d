#pragma once
// Reading a stored gesture's name: "Call_<person id>_<number>", "Sms_<person id>_<number>",
// or "Call_First" / "Sms_First" for the first row of the current list.
#include <cstdint>
#include <string>

class GestureUtility {
public:
    // 0 for a name beginning "Call_", 1 for "Sms_", else 2.
    static int getActionType(const std::string& name);
    // 0 for a name ending "First", else 2.
    static int getGestureItemType(const std::string& name);
    // The digits of what follows the first "_" after the action's prefix.
    static std::string getNumberWithAction(const std::string& name, int action);
    // The integer between the action's prefix and the next "_" (0 when there is none).
    static int32_t getPersonIDWithAction(const std::string& name, int action);
};
