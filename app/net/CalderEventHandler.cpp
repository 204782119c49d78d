/*
 * Routes library event numbers to two injected callables, so the choice of event is separate from
 * the work done and other callables can stand in for the executor's.
 */
#include "app/net/CalderEventHandler.h"

#include "app/net/CalderFeatureExecutor.h"

CalderEventHandler::CalderEventHandler()
    : CalderEventHandler(&CalderFeatureExecutor::activateWithType, &CalderFeatureExecutor::reLogin) {}

CalderEventHandler::CalderEventHandler(Activate activate, ReLogin reLogin)
    : activate_(std::move(activate)), reLogin_(std::move(reLogin)) {}

bool CalderEventHandler::handle(int event) {
    switch (event) {
    case calder::FeatureEvent::ActivateNew: return activate_(0);
    case calder::FeatureEvent::ActivateRenew: return activate_(1);
    case calder::FeatureEvent::Relogin: reLogin_(); return true;
    // The answer is the activation's alone, since the re-login callable returns nothing.
    case calder::FeatureEvent::ReloginThenActivate: reLogin_(); return activate_(1);
    default: return false;
    }
}
