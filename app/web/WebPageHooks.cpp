/*
 * Recognises the root page by comparing class names; a null page is never the root.
 */
#include "app/web/WebPageHooks.h"

#include "platform/ui/ViewController.h"

bool WebPageHooks::isRootPage(const std::shared_ptr<platform::ViewController>& page) {
    return page && page->className() == kRootPageClassName;
}
