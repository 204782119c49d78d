/*
 * Keeps no instance itself; each call asks platform::Client again.
 */
#include "app/uikit/AppContext.h"

#include "platform/base/Client.h"

AppContext& AppContext::get() { return platform::Client<AppContext>::get(); }
