#pragma once
// Changes settings of the application: only those the host allowed by name and type.
#include <map>
#include <optional>
#include <string>

#include "app/presentation/PresentAction.h"

class ChangeLocalSettingsAction : public PresentAction {
public:
    // Items without `name` are skipped.
    void generateWithDictonary(const platform::Value& dictionary) override;
    // Settings changed (13), whatever the info.
    bool meetActionAnd(int eventCode, const platform::Value& info) const override;
    // Bool, long, int, string, in that order; then the tap, then event 13.
    void onClickAnd(const std::shared_ptr<PresentToast>& toast, bool confirmed) override;

    std::map<std::string, bool> boolSettings;
    std::map<std::string, std::string> stringSettings;
    std::map<std::string, int32_t> integerSettings;
    std::map<std::string, int64_t> longSettings;
    std::map<std::string, bool> onlyDefault;
};
