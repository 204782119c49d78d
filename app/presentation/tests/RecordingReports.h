#pragma once
// A toast and an action that write down what the facade does with them: the action's taps
// ("clicked", or "performed" once confirmed) and the toast's reports ("shown", "cleaned",
// "closed"). An action with a confirm text asks the manager's dialog, as the real ones do.
#include <memory>
#include <string>
#include <vector>

#include "app/presentation/GlobalStrategy.h"
#include "app/presentation/Histories.h"
#include "app/presentation/PelhamManager.h"
#include "app/presentation/PresentHistoryManager.h"
#include "app/presentation/PresentAction.h"
#include "app/presentation/PresentToast.h"
#include "app/presentation/Presentations.h"
#include "app/presentation/PresentationSystem.h"
#include "app/presentation/PushEventFeature.h"

struct Reports {
    std::vector<std::string> heard;
};

class RecordingAction : public PresentAction {
public:
    explicit RecordingAction(std::shared_ptr<Reports> r) : reports(std::move(r)) {}
    void onClickAnd(const std::shared_ptr<PresentToast>& toast, bool confirmed) override {
        reports->heard.push_back(confirmed ? "performed" : "clicked");
        if (!confirmed && toast->actionConfirm)
            PelhamManager::sharedInstance()->showActionConfirmDialogAnd(toast->toastId, *toast->actionConfirm);
    }
    std::shared_ptr<Reports> reports;
};

template <class Base>
class RecordingToast : public Base {
public:
    explicit RecordingToast(std::shared_ptr<Reports> r) : reports(std::move(r)) {}
    void onToastShown() override { reports->heard.push_back("shown"); }
    void onToastCleared(int type) override { reports->heard.push_back(type == 11 ? "cleaned" : "closed"); }
    std::shared_ptr<Reports> reports;
};

// A toast of that kind with a recording action, installed as the facade's only toast, with
// a default strategy and a history set.
template <class Kind>
std::shared_ptr<RecordingToast<Kind>> installRecordingToast(PresentationSystem& system, const std::string& id,
                                                            const std::shared_ptr<Reports>& reports) {
    auto toast = std::make_shared<RecordingToast<Kind>>(reports);
    auto feature = std::make_shared<PushEventFeature>(platform::Value(platform::Value::Dictionary{}));
    feature->featureId = id;
    toast->setFeatureAndId(feature);
    toast->setAction(std::make_shared<RecordingAction>(reports));
    auto set = std::make_shared<Presentations>(std::make_shared<GlobalStrategy>());
    set->toasts.push_back(toast);
    auto histories = system.getHistoryManager();
    if (!histories->histories) histories->setHistoriesWithHistories(std::make_shared<Histories>());
    system.setNewPresentations(set);
    return toast;
}
