/*
 * Gives access to one shared object, made on first use, that passes URLs to the marketplace kit
 * and returns its answer.
 */
#include "app/shell/standins/TaeClient.h"

#include "platform/kits/PaymentKits.h"

std::shared_ptr<TaeClient> TaeClient::instance() {
    static auto shared = std::make_shared<TaeClient>();
    return shared;
}

bool TaeClient::handleOpenURL(const std::string& url) { return platform::MarketplaceKit::handleOpenURL(url); }
