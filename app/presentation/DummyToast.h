#pragma once
// A toast that only carries data for the application.
#include "app/presentation/PresentToast.h"

class DummyToast : public PresentToast {
public:
    bool isKindOf(PresentToastKind kind) const override { return kind == PresentToastKind::Dummy; }
};
