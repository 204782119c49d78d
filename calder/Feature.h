#pragma once
// The feature pipeline and the library singleton. A feature is one server
// call: it owns a request and a response and runs synchronously through
// prepare, check, marshal, send, unmarshal and post-processing.
#include <array>
#include <memory>
#include <mutex>
#include <string>

#include "platform/base/Mutex.h"

#include "calder/IMarshaller.h"
#include "calder/Request.h"
#include "calder/Response.h"

namespace calder {

class IChannel;
class IChannelManager;
class IEventHandler;
class ISetting;

namespace FeatureState {
enum : int {
    Created = 0,
    Running = 1,
    Succeeded = 2,
    Failed = 3,
    SendFailed = 4,
    Cancelled = 5,
    RetryNow = 6,
    RetryLater = 7,
    ServerError = 8,
};
}

class Feature {
public:
    explicit Feature(long long id);
    Feature(const Feature&) = delete;
    Feature& operator=(const Feature&) = delete;
    virtual ~Feature();

    virtual bool needsWifi() const { return false; }
    virtual int channelType() const = 0;
    virtual long long maxAttempts() const { return 3; }
    virtual void prepare();
    virtual void check() {}
    virtual int marshal();
    virtual int send();
    virtual int unmarshal();
    virtual void postProcess() {}
    virtual void onCancel() {}

    void run();
    void cancel();

    IRequest* request() const { return request_.get(); }
    IResponse* response() const { return response_.get(); }
    int state() const { return state_; }
    long long id() const { return id_; }
    long long attempts() const { return attempts_; }

protected:
    std::unique_ptr<IRequest> request_;
    std::unique_ptr<IResponse> response_;
    long long id_;
    int state_ = FeatureState::Created;
    long long attempts_ = 0;  // sends so far; never reset, one budget for every run
};

// The library singleton: the host's channel manager, setting store and event
// handler, and one marshaller per type.
class FeatureExecutor {
public:
    // Creates the singleton once; later calls change nothing. The host keeps
    // the three objects alive for the life of the process. dataPath is unused.
    static void initialize(IChannelManager* channelManager, ISetting* setting, IEventHandler* eventHandler,
                           const std::string& dataPath);
    // The singleton, or null before initialize.
    static FeatureExecutor* instance();
    // The next feature id; the first feature after initialize gets 1.
    static long long nextFeatureId();

    // Runs the feature synchronously and returns its final state.
    int execute(Feature& feature);
    IChannel* channel(int type);
    // The cached marshaller of a type, created on first use; null for unknown types.
    IMarshaller* marshaller(int type);

    IChannelManager* channelManager() const { return channelManager_; }
    ISetting* setting() const { return setting_; }
    IEventHandler* eventHandler() const { return eventHandler_; }

private:
    FeatureExecutor(IChannelManager* channelManager, ISetting* setting, IEventHandler* eventHandler);

    static constexpr std::size_t kMarshallerTypes = 3;

    IChannelManager* channelManager_;
    ISetting* setting_;
    IEventHandler* eventHandler_;
    platform::Mutex marshallersMutex_;  // features may run on several threads
    std::array<std::unique_ptr<IMarshaller>, kMarshallerTypes> marshallers_ GUARDED_BY(marshallersMutex_);
};

}  // namespace calder
