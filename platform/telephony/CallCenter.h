#pragma once
// Cellular calls of the simulated phone. A CallCenter hears the state changes of the
// device's calls: its handler runs on the telephony thread (one serial queue shared by
// every centre), never on the main thread, one event at a time and in the order the
// device made them. The device side (tests, the simulator) scripts the calls.
//
// Dial links: "tel://" and "telprompt://" URLs hand a number to the system dialler. The
// device records every link it is given; it can refuse them, and a device without
// telephony (a setting) can open none.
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
    // Ends every call silently and forgets them (tests).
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
