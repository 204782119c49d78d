#pragma once
// The background picture of the calling screen.
#include "app/presentation/PresentToast.h"

class BackgroundImageToast : public PresentToast {
public:
    bool isKindOf(PresentToastKind kind) const override { return kind == PresentToastKind::BackgroundImage; }
    // `startTime` and `endTime` are read only for an event picture.
    void generateWithDictonary(const platform::Value& dictionary) override;

    int32_t imageType = 0;  // 0 default picture, 1 event picture
    std::optional<std::string> startTime;
    std::optional<std::string> endTime;
};
