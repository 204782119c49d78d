#pragma once
// A notice after a free call ends.
#include "app/presentation/PresentToast.h"

class FreecallHangupToast : public PresentToast {
public:
    bool isKindOf(PresentToastKind kind) const override { return kind == PresentToastKind::FreecallHangup; }
    void generateWithDictonary(const platform::Value& dictionary) override;

    int32_t toastType = 0;  // 0 weak, 1 strong
};
