#pragma once
// A host for tests: scripted channels, a setting map and an event recorder,
// installed once as the library's host objects.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "calder/Feature.h"
#include "calder/HostInterfaces.h"

namespace calder::test {

inline const char* const kUuidCookie = "auth_token=0f8e6c2a-1b3d-4e5f-9a7b-c8d9e0f1a2b3; path=/";

// Answers each send with the next scripted result (the last one repeats).
// A result of 0 delivers `body` and `cookie` as the answer.
class FakeChannel : public IChannel {
public:
    std::vector<int> results{0};
    std::string body = "{\"error_code\":0,\"result_code\":2000}";
    std::string cookie;
    bool deliverData = true;
    int sends = 0;
    std::vector<std::string> sentBodies;

    int send(IRequest& request, IResponse& response) override {
        const int result = results[std::min<std::size_t>(sends, results.size() - 1)];
        ++sends;
        sentBodies.push_back(request.body());
        if (result == 0 && deliverData) {
            response.setBody(body);
            response.setHasData(true);
            if (auto* http = dynamic_cast<HttpResponse*>(&response); http && !cookie.empty()) http->setCookie(cookie);
        }
        return result;
    }
};

class FakeChannelManager : public IChannelManager {
public:
    FakeChannel channels[6];
    int state = NetworkState::Wifi;
    IChannel* channel(int type) override { return type >= 0 && type < 6 ? &channels[type] : nullptr; }
    int networkState() override { return state; }
};

class FakeSetting : public ISetting {
public:
    std::map<std::string, std::string> values;
    void set(const std::string& key, const std::string& value) override { values[key] = value; }
    std::string get(const std::string& key) override {
        auto it = values.find(key);
        return it == values.end() ? std::string() : it->second;
    }
};

class FakeEventHandler : public IEventHandler {
public:
    std::vector<int> events;
    std::function<bool(int)> reaction;
    bool handle(int event) override {
        events.push_back(event);
        return reaction ? reaction(event) : false;
    }
};

struct FakeHost {
    FakeChannelManager channels;
    FakeSetting setting;
    FakeEventHandler events;

    // The one host of the test process, reset to a clean state.
    static FakeHost& fresh() {
        static FakeHost* host = [] {
            auto* h = new FakeHost;
            FeatureExecutor::initialize(&h->channels, &h->setting, &h->events, "/tmp");
            return h;
        }();
        for (FakeChannel& c : host->channels.channels) c = FakeChannel();
        host->channels.state = NetworkState::Wifi;
        host->setting.values.clear();
        host->events = FakeEventHandler();
        return *host;
    }
};

}  // namespace calder::test
