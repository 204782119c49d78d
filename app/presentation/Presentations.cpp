/*
 * Answers which toasts may show or are concerned by an event, and puts them in order. The lookups
 * by kind probe the network once, then filter both lists against that one state, dynamicToasts
 * before toasts. They are not pure queries, since a scan may start background tasks on the toasts
 * it passes. Sorting changes what later lookups return, because a single lookup stops at the first
 * match.
 */
#include "app/presentation/Presentations.h"

#include <algorithm>

#include "app/presentation/NetworkState.h"
#include "app/presentation/PresentAction.h"
#include "app/presentation/PresentEventCodes.h"
#include "app/presentation/PresentFeature.h"
#include "app/presentation/PresentHistory.h"
#include "app/presentation/PresentHistoryManager.h"
#include "app/presentation/PresentationSystem.h"

namespace {
bool networkMet(const PresentToast& toast, const NetworkState& state) {
    return PresentationSystem::meetNetworkWithWifiMobileIfNeeded(state.wifiConnected, state.mobileConnected,
                                                                 toast.ensureNetwork);
}
}  // namespace

std::shared_ptr<PresentToast> Presentations::findToastByFeatureIdAndToasts(const std::string& toastId,
                                                                           const ToastList& list) {
    // Despite the method's name the toast's own id is compared; the feature only has to exist.
    for (const auto& toast : list)
        if (toast && toast->feature && toast->toastId == toastId) return toast;
    return nullptr;
}

std::shared_ptr<PresentToast> Presentations::findToastByFeatureId(const std::string& toastId) const {
    if (auto t = findToastByFeatureIdAndToasts(toastId, dynamicToasts)) return t;
    return findToastByFeatureIdAndToasts(toastId, toasts);
}

std::shared_ptr<PresentToast> Presentations::findToastByClassNameKeyToastsAndNetWorkState(PresentToastKind kind,
                                                                                          const std::string* key,
                                                                                          const ToastList& list,
                                                                                          const NetworkState& state) {
    for (const auto& toast : list) {
        // Network and kind are checked before any background task is tried, so a toast of another
        // kind, or one whose network requirement is unmet, starts nothing here.
        if (!toast || !networkMet(*toast, state) || !toast->isKindOf(kind)) continue;
        // Runs before the show and feature checks, so a toast with strategy 0 tries its task even
        // when its feature does not match the key. Since the scan returns at the first hit, toasts
        // after that one are not reached and their tasks are not tried by this call.
        if (toast->downloadStrategy == 0) toast->tryRunBackgroundTask();
        if (toast->canShow() && toast->feature && toast->feature->match(key) && !toast->needRunBackgroundTask(true))
            return toast;
    }
    return nullptr;
}

Presentations::ToastList Presentations::findToastsByClassNameKeyToastsAndNetWorkState(PresentToastKind kind,
                                                                                      const std::string* key,
                                                                                      const ToastList& list,
                                                                                      const NetworkState& state) {
    ToastList out;
    for (const auto& toast : list) {
        if (!toast || !networkMet(*toast, state) || !toast->isKindOf(kind)) continue;
        if (toast->downloadStrategy == 0) toast->tryRunBackgroundTask();
        // The resource check stands last so that it is reached only for a toast that can show and
        // whose feature matches. Its flag is true only for strategy 1, whereas the single lookup
        // passes true for every strategy.
        if (toast->canShow() && toast->feature && toast->feature->match(key) &&
            !toast->needRunBackgroundTask(toast->downloadStrategy == 1))
            out.push_back(toast);
    }
    return out;
}

std::shared_ptr<PresentToast> Presentations::findToastByClassNameAndKey(PresentToastKind kind,
                                                                        const std::string* key) const {
    const NetworkState state = PresentationSystem::sharedInstance()->getNetworkState();
    // A hit here ends the search, so toasts is neither scanned nor has its tasks tried.
    if (auto t = findToastByClassNameKeyToastsAndNetWorkState(kind, key, dynamicToasts, state)) return t;
    return findToastByClassNameKeyToastsAndNetWorkState(kind, key, toasts, state);
}

Presentations::ToastList Presentations::findToastsByClassNameAndKey(PresentToastKind kind,
                                                                    const std::string* key) const {
    const NetworkState state = PresentationSystem::sharedInstance()->getNetworkState();
    // Both lists are scanned in full, and the dynamic matches stay in front of the others in the
    // result.
    ToastList out = findToastsByClassNameKeyToastsAndNetWorkState(kind, key, dynamicToasts, state);
    ToastList rest = findToastsByClassNameKeyToastsAndNetWorkState(kind, key, toasts, state);
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

std::optional<Presentations::ToastList> Presentations::getMeetActionToastsAnd(int eventCode,
                                                                              const platform::Value& info) const {
    ToastList out;
    for (const ToastList* list : {&dynamicToasts, &toasts}) {
        for (const auto& toast : *list) {
            if (!toast) continue;
            // The close event looks only at the clear rule, so a toast without an action can be
            // returned for it. Any other event needs an action, and the null test guards the call.
            bool meets = eventCode == present_event::kClose
                             ? toast->clearRuleSupported(2)
                             : toast->action && toast->action->meetActionAnd(eventCode, info);
            if (meets) out.push_back(toast);
        }
    }
    if (out.empty()) return std::nullopt;
    return out;
}

void Presentations::sort() {
    auto manager = PresentationSystem::sharedInstance()->getHistoryManager();
    // A null toast or one without a feature ranks as priority 0.
    auto priorityOf = [](const std::shared_ptr<PresentToast>& t) { return t && t->feature ? t->feature->priority : 0; };
    auto clickedOf = [&](const std::shared_ptr<PresentToast>& t) {
        auto history = t ? manager->getHistoryWithFeatureId(t->toastId) : nullptr;
        // A toast without a history record counts as unclicked.
        return history && history->getisCLicked();
    };
    // Only toasts is reordered; dynamicToasts keeps its order. With A at priority 1 unclicked, B
    // at 5 clicked, C at 5 unclicked and D at 5 clicked, the result is C, B, D, A: B and D tie and
    // keep their order.
    std::stable_sort(toasts.begin(), toasts.end(), [&](const auto& a, const auto& b) {
        int pa = priorityOf(a), pb = priorityOf(b);
        if (pa != pb) return pa > pb;
        // True only when a is unclicked and b is clicked. Two toasts in the same state compare
        // false both ways, which the strict ordering of stable_sort requires.
        return !clickedOf(a) && clickedOf(b);
    });
}
