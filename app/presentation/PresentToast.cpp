#include "app/presentation/PresentToast.h"

#include "app/presentation/PresentAction.h"
#include "app/presentation/PresentFeature.h"
#include "app/presentation/PresentHistory.h"
#include "app/presentation/PresentHistoryManager.h"
#include "app/presentation/PresentationSystem.h"

void PresentToast::setFeatureAndId(std::shared_ptr<PresentFeature> owner) {
    feature = std::move(owner);
    toastId = feature ? feature->featureId : std::string();
}

bool PresentToast::canShow() const { return action && action->meetCondition(); }

bool PresentToast::isShowing() const {
    auto history = PresentationSystem::sharedInstance()->getHistoryManager()->getHistoryWithFeatureId(toastId);
    return history && history->getIsShown();
}
