#pragma once
// Gesture names, which are a gesture's whole meaning: "Call_<person id>_<number>",
// "Sms_<person id>_<number>", or "Call_First" / "Sms_First" for the first row of the dial
// pad's current list. Building, reading, checking and labelling them, and the contacts
// offered when a new gesture is assigned. No state.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CallLogDataModel;

class GestureUtility {
public:
    // "Call", "Sms" or "" (any other action), the person id and the number joined by "_".
    static std::string serializerNameWithPersonIDWithAction(const std::string& number, int32_t personID, int action);
    // 0 for a name beginning "Call_", 1 for "Sms_", else 2.
    static int getActionType(const std::string& name);
    // 0 for a name ending "First", else 2.
    static int getGestureItemType(const std::string& name);
    // What follows the first "_" after the action's prefix, reduced to dial characters
    // (digits, "+", "*", "#"); "" when there is no "_".
    static std::string getNumberWithAction(const std::string& name, int action);
    // The integer between the action's prefix and the next "_" (0 when there is none).
    static int32_t getPersonIDWithAction(const std::string& name, int action);

    // A first-row gesture always; a person gesture while its contact has its number.
    static bool isValideGesture(const std::string& name);

    // Labels for bars and lists (see the table in GestureUtility.cpp).
    static std::string getDisplayName(const std::string& name);
    static std::string getName(const std::string& name);
    static std::string getPhoneNumber(const std::string& name);
    static std::string getShortName(const std::string& name);
    static std::string getNameContent(const std::string& name);
    static std::string getSerializeName(const std::string& name);

    // Call-history rows of contacts, one per person with the calls added up, most called
    // first, then most recently called.
    static std::vector<std::shared_ptr<CallLogDataModel>> getOftenContactsList();
};
