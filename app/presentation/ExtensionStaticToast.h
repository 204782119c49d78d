#pragma once
// A toast shown at an extension point (the market entry, the message box).
#include "app/presentation/PresentToast.h"

class ExtensionStaticToast : public PresentToast {
public:
    bool isKindOf(PresentToastKind kind) const override { return kind == PresentToastKind::ExtensionStatic; }
    void generateWithDictonary(const platform::Value& dictionary) override;

    std::optional<std::string> guidePointId;
    std::optional<std::string> extensionPoint;
};
