#pragma once
// Opens one of the application's own pages by name.
#include <map>
#include <optional>
#include <string>

#include "app/presentation/PresentAction.h"

class LaunchLocalPageAction : public PresentAction {
public:
    std::optional<std::string> localPageName;
};
