#pragma once
// Opens a web page.
#include <map>
#include <optional>
#include <string>

#include "app/presentation/PresentAction.h"

class LaunchWebViewAction : public PresentAction {
public:
    bool requestToken = false;
    std::optional<std::string> webTitle;
    std::optional<std::string> url;
};
