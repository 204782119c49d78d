#pragma once
// Stand-in until app/localservices: the marketplace wrapper; URLs go to the marketplace kit.
#include <memory>
#include <string>

class TaeClient {
public:
    static std::shared_ptr<TaeClient> instance();
    // Whether the kit took the URL.
    bool handleOpenURL(const std::string& url);
};
