#pragma once
// Opens one of the application's own pages by name.
#include <map>
#include <optional>
#include <string>

#include "app/presentation/PresentAction.h"

class LaunchLocalPageAction : public PresentAction {
public:
    void generateWithDictonary(const platform::Value& dictionary) override;
    void onClickAnd(const std::shared_ptr<PresentToast>& toast, bool confirmed) override;

    std::optional<std::string> localPageName;
};
