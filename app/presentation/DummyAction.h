#pragma once
// Records the tap and nothing more.
#include "app/presentation/PresentAction.h"

class DummyAction : public PresentAction {
public:
    // No confirm step: the tap is recorded at once.
    void onClickAnd(const std::shared_ptr<PresentToast>& toast, bool confirmed) override;
};
