#pragma once
// Opening a link (QXUrl::startWebView, declared with the link model) in a new local-services
// page pushed on the application's navigation; main thread. The page lives here, above the
// link model, so the operation is defined here too.
#include "app/web/QXUrl.h"
