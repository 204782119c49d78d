#pragma once
// A feature that serves one place of the application (an extension point) and may add a
// condition text that the host decides on.
#include "app/presentation/PresentFeature.h"

class ExtensionPointFeature : public PresentFeature {
public:
    explicit ExtensionPointFeature(const platform::Value& dictionary);
    // The key must name this feature's extension point; a null key never matches.
    bool matchSpecial(const std::string* key) const override;

    std::optional<std::string> packageName;  // kept, not matched
    int packageOldVersion = 0;               // kept, not matched
    std::optional<std::string> extensionPoint;
    std::optional<std::string> extensionConditions;
};
