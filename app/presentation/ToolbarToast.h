#pragma once
// A notice in the dial page's tool bar; tool-bar toasts share a quiet period.
#include "app/presentation/PresentToast.h"

class ToolbarToast : public PresentToast {
public:
    bool isKindOf(PresentToastKind kind) const override { return kind == PresentToastKind::Toolbar; }

protected:
    // Taking a tool-bar toast away starts the tool-bar quiet period.
    void onCleared() override;
};
