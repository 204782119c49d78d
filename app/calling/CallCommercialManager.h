#pragma once
// The in-call advertisement client. Before a call the call path asks it for an advertisement
// for the number: one framed request goes to every advertisement server at once; the first
// reply wins. The caller's completion runs when that reply has been read or 0.2 s after the
// request, whichever comes first; a later reply still becomes the current advertisement.
// Display and click are reported over HTTP; every exchange leaves a usage record.
//
// Replies count only from the addresses the request went to. No session token is sent
// (the called number and the location still go to the servers). Main thread, except the
// reports, which run on the feature executor's queue.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/calling/AdMessages.pb.h"

namespace platform {
class AsyncUdpSocket;
class Timer;
struct Datagram;
}  // namespace platform

class CallCommercialManager {
public:
    using Entry = commercial::udp_response_t_Data;
    using Hosts = std::map<std::string, uint16_t>;  // IPv4 address text -> port

    // Deployment values, each with its built-in default.
    struct Settings {
        Hosts defaultHosts;          // used unless user defaults hold CALL_AD_UDP_ADDRESSES
        std::string channel;         // the client channel text sent as `ch`
        std::string showReportUrl;   // unless user defaults hold show_commercial_url
        std::string clickReportUrl;  // unless user defaults hold click_commercial_url
    };
    static Settings settings();
    static void setSettings(Settings settings);

    static CallCommercialManager& instance();

    void prepareCommercialFor(const std::string& number, std::function<void()> block);
    // The current advertisement, or none.
    std::shared_ptr<const Entry> getCommercialModel() const { return model_; }
    // Reports that the advertisement was shown.
    void onShow();
    // Opens the advertisement's landing page and reports the click.
    void onClick();

    // The servers asked, read when the shared client is made.
    const Hosts& hosts() const { return hosts_; }
    // The last request sent.
    const commercial::udp_request_t& lastRequest() const { return request_; }
    // The landing address and the click report of a click text "A.L.C"; empty when absent.
    static std::string landingAddress(const std::string& curl);
    static std::string clickReportAddress(const Entry& entry);

    // Tests: the advertisement held now; a fresh client (servers read again, nothing open).
    void setCommercialForTesting(std::shared_ptr<const Entry> entry) { model_ = std::move(entry); }
    static void resetForTesting();

private:
    CallCommercialManager();
    void send();
    void receive(const platform::Datagram& datagram);
    void timeOut();
    void over();
    void closeSocket();
    void sendUsage(bool timedOut, uint32_t errorCode);

    std::shared_ptr<const Entry> model_;
    std::shared_ptr<platform::AsyncUdpSocket> socket_;
    std::string number_;
    Hosts hosts_;
    commercial::udp_request_t request_;
    std::shared_ptr<platform::Timer> timer_;
    std::function<void()> doneBlock_;
    uint64_t exchange_ = 0;  // counts exchanges, so that a late check leaves a newer one alone
};
