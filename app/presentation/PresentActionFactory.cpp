/*
 * Picks the action class for a configured kind name and lets the new object read its own keys, so
 * callers need to know neither the classes nor their keys. Names are case-sensitive.
 */
#include "app/presentation/PresentActionFactory.h"

#include "app/presentation/ChangeLocalSettingsAction.h"
#include "app/presentation/DummyAction.h"
#include "app/presentation/LaunchLocalPageAction.h"
#include "app/presentation/LaunchWebViewAction.h"

std::shared_ptr<PresentAction> PresentActionFactory::generateWithNameAndDictionary(const std::string& name,
                                                                                   const platform::Value& d) {
    std::shared_ptr<PresentAction> action;
    if (name == "launchWebView")
        action = std::make_shared<LaunchWebViewAction>();
    else if (name == "changeLocalSettings")
        action = std::make_shared<ChangeLocalSettingsAction>();
    else if (name == "launchLocalApp")
        action = std::make_shared<LaunchLocalPageAction>();
    else if (name == "dummy")
        return std::make_shared<DummyAction>();
    // Still null for an unknown name; the dummy kind has already returned with its default fields.
    if (action) action->generateWithDictonary(d);
    return action;
}
