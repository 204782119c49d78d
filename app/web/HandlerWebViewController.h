#pragma once
// The least of the in-app browser page: the address to load, the header title, and
// whether the page may install the script bridge (only for the application's own hosts).
// The web pages grow this class.
#include <memory>
#include <string>

#include "platform/ui/ViewController.h"

class HandlerWebViewController : public platform::ViewController {
public:
    std::string className() const override { return "HandlerWebViewController"; }
    const std::string& url_string() const { return url_string_; }
    void setUrl_string(const std::string& url) { url_string_ = url; }
    const std::string& header_title() const { return header_title_; }
    void setHeader_title(const std::string& title) { header_title_ = title; }
    bool scriptBridgeAllowed() const { return scriptBridgeAllowed_; }
    void setScriptBridgeAllowed(bool allowed) { scriptBridgeAllowed_ = allowed; }

    // Makes the shared helpers open web addresses in this page.
    static void installAsWebPageMaker();

private:
    std::string url_string_, header_title_;
    bool scriptBridgeAllowed_ = false;
};
