#pragma once
// Opens a web page.
#include <map>
#include <optional>
#include <string>

#include "app/presentation/PresentAction.h"

class LaunchWebViewAction : public PresentAction {
public:
    void generateWithDictonary(const platform::Value& dictionary) override;
    // Page opened (6) or loaded (7) whose one URL ends with `url`.
    bool meetActionAnd(int eventCode, const platform::Value& info) const override;
    void onClickAnd(const std::shared_ptr<PresentToast>& toast, bool confirmed) override;

    bool requestToken = false;
    std::optional<std::string> webTitle;
    std::optional<std::string> url;
};
