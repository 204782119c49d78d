#pragma once
// Numbers to which no dial rule is applied.
// Stand-in until app/numbers: the dialling-assistant pages' exclusions; nothing is excluded
// yet, and additions are only recorded. Any thread.
#include <string>
#include <vector>

class IPExcudeNumberModelManager {
public:
    static IPExcudeNumberModelManager& sharedManager();
    void addItemsToExcludedList(const std::vector<std::string>& numbers);
    bool isThisNumberExcludedFromSmartDial(const std::string& number) const;
    // The numbers added so far, in order.
    std::vector<std::string> addedForTesting() const;
    void resetForTesting();
};
