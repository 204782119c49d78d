#pragma once
// The loaded set of toasts with its global strategy. The list order is the order of
// choice: lookups take the first toast that qualifies.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/presentation/PresentToast.h"
#include "platform/foundation/Value.h"

class GlobalStrategy;
class NetworkState;

class Presentations {
public:
    using ToastList = std::vector<std::shared_ptr<PresentToast>>;

    Presentations() = default;
    explicit Presentations(std::shared_ptr<GlobalStrategy> strategy) : globalStrategy(std::move(strategy)) {}
    Presentations(std::shared_ptr<GlobalStrategy> strategy, ToastList list)
        : globalStrategy(std::move(strategy)), toasts(std::move(list)) {}

    // The first toast whose feature exists and whose toast id is the one given.
    std::shared_ptr<PresentToast> findToastByFeatureId(const std::string& toastId) const;
    // The first toast of the kind that qualifies now (network, action, feature match
    // with the key, resources present), probing the network once. Toasts downloading
    // "afterparse" start their missing downloads on the way.
    std::shared_ptr<PresentToast> findToastByClassNameAndKey(PresentToastKind kind, const std::string* key) const;
    // Every qualifying toast of the kind, in list order; only toasts downloading
    // "aftermatch" start missing downloads when their feature matched.
    ToastList findToastsByClassNameAndKey(PresentToastKind kind, const std::string* key) const;
    // The toasts an event concerns: for the close event those whose clear rule has bit 2,
    // else those whose action takes the event. Nothing when none does.
    [[nodiscard]] std::optional<ToastList> getMeetActionToastsAnd(int eventCode, const platform::Value& info) const;
    // Higher feature priority first; at equal priority unclicked before clicked; stable.
    void sort();

    static std::shared_ptr<PresentToast> findToastByFeatureIdAndToasts(const std::string& toastId,
                                                                       const ToastList& list);
    static std::shared_ptr<PresentToast> findToastByClassNameKeyToastsAndNetWorkState(PresentToastKind kind,
                                                                                      const std::string* key,
                                                                                      const ToastList& list,
                                                                                      const NetworkState& state);
    static ToastList findToastsByClassNameKeyToastsAndNetWorkState(PresentToastKind kind, const std::string* key,
                                                                   const ToastList& list, const NetworkState& state);

    std::shared_ptr<GlobalStrategy> globalStrategy;
    ToastList toasts;
    // Searched before `toasts`; nothing fills it.
    ToastList dynamicToasts;
};
