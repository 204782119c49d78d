#pragma once
// Cellular calls of the simulated phone. A CallCenter hears the state changes of the
// device's calls: its handler runs on the telephony thread (one serial queue shared by
// every centre), never on the main thread, one event at a time and in the order the
// device made them. The device side (tests, the simulator) scripts the calls.
//
// Dial links: "tel://" and "telprompt://" URLs hand a number to the system dialler. The
// device records every link it is given; it can refuse them, and a device without
// telephony (a setting) can open none. A device that plays its own part of calls (the
// simulator's) starts dialling the link's number when it accepts one.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

inline constexpr const char* CTCallStateDialing = "CTCallStateDialing";
inline constexpr const char* CTCallStateIncoming = "CTCallStateIncoming";
inline constexpr const char* CTCallStateConnected = "CTCallStateConnected";
inline constexpr const char* CTCallStateDisconnected = "CTCallStateDisconnected";

struct CTCall {
    std::string callID;
    std::string callState;  // one of the CTCallState names
};

class CallCenter {
public:
    using Handler = std::function<void(const CTCall&)>;

    CallCenter();
    // Removes the handler; an event already running on the telephony thread finishes.
    ~CallCenter();
    CallCenter(const CallCenter&) = delete;
    CallCenter& operator=(const CallCenter&) = delete;

    // Null removes the handler.
    void setCallEventHandler(Handler handler);
    // The calls that have not ended.
    std::vector<CTCall> currentCalls() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

// Device side of the calls. Each operation changes a call and queues the event for
// every centre; it returns at once.
class PhoneCalls {
public:
    // An outgoing call starts dialling; returns its id.
    static std::string dial(const std::string& number);
    // An incoming call rings; returns its id.
    static std::string incoming(const std::string& number);
    static void connect(const std::string& callID);
    static void disconnect(const std::string& callID);
    // The number of a call, "" for an unknown id.
    static std::string numberOf(const std::string& callID);

    struct LiveCall {
        std::string callID;
        std::string number;
        std::string callState;
        bool operator==(const LiveCall&) const = default;
    };
    // The calls that have not ended, oldest first.
    static std::vector<LiveCall> liveCalls();
    // Whether an accepted dial link starts an outgoing call to its number (off by
    // default: tests script every event themselves).
    static void setDialsAcceptedLinks(bool dials);
    // The number a dial link calls: the text after "tel://" or "telprompt://",
    // percent-decoded; "" for anything else.
    static std::string numberOfLink(const std::string& url);
    // Ends every call silently, forgets them and stops dialling links (tests).
    static void resetForTesting();
};

// Dial links.
class DialLinks {
public:
    struct Opened {
        std::string url;
        bool accepted = false;
    };
    // True when the device can place calls and the URL is a "tel://" or "telprompt://" link.
    static bool canOpenURL(const std::string& url);
    // Hands the link to the dialler; false when it cannot be opened or is refused. Every
    // link given is recorded with the answer.
    static bool openURL(const std::string& url);

    // Device side.
    static void setHasTelephony(bool has);  // false: an iPod-like device; true by default
    static bool hasTelephony();
    static void setRefusesLinks(bool refuses);  // the dialler declines (or the user cancels the prompt)
    static std::vector<Opened> opened();
    static void resetToDefaults();
};

}  // namespace platform
