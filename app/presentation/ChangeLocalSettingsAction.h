#pragma once
// Changes settings of the application.
#include <map>
#include <optional>
#include <string>

#include "app/presentation/PresentAction.h"

class ChangeLocalSettingsAction : public PresentAction {
public:
    std::map<std::string, bool> boolSettings;
    std::map<std::string, std::string> stringSettings;
    std::map<std::string, int32_t> integerSettings;
    std::map<std::string, int64_t> longSettings;
    std::map<std::string, bool> onlyDefault;
};
