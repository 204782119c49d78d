#pragma once
// The text block under the calling screen's progress circles: who is called (the contact's
// name, else the caller identity found for the number, and the number) and how the call
// goes (dialling, still dialling, in call, the running duration), on up to three lines of
// a CallingStateTextView that the display puts into the holder view. A plain object the
// calling screen drives; call modes 0 call-back, 1 incoming, 2 outgoing. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/callerid/CallerIDModel.h"
#include "platform/ui/Geometry.h"

namespace platform {
class View;
}
class CallingStateTextView;

class CallStateDisplay : public std::enable_shared_from_this<CallStateDisplay> {
public:
    // Who owns a number and who a caller is; the contact cache and caller identification
    // unless a test puts its own.
    struct Lookups {
        std::function<int32_t(const std::string& number)> contactIDByNumber;
        // The cached contact's display name; none when the contact is not cached.
        std::function<std::optional<std::string>(int32_t personID)> displayNameOfContact;
        std::function<void(const std::string& number, CallerIDModel::CallBackBlock block)> queryCallerID;
        static Lookups standard();
    };

    static std::shared_ptr<CallStateDisplay> initWithHolderViewAndDisplayArea(
        const std::shared_ptr<platform::View>& holder, const platform::Rect& area,
        Lookups lookups = Lookups::standard());

    // Fills the lines for a new call; for a number of no contact, asks who it is.
    void setNumberAndCallMode(const std::string& number, int32_t callMode);
    void showTicker(int32_t seconds);
    void showHardTrying();
    void showSystemCallComing();
    void showHangupState();
    // "mm:ss", with unpadded hours in front when there are any: 5 → "00:05", 3725 → "1:02:05".
    static std::string translateTickerToTime(int32_t seconds);
    void hideDisplay();
    void showDisplay();

    int32_t callMode() const { return callMode_; }
    const std::string& number() const { return number_; }
    const std::shared_ptr<CallingStateTextView>& callingView() const { return callingView_; }

    CallStateDisplay() = default;

private:
    void setLines(std::optional<std::string> l1, std::optional<std::string> l2, std::optional<std::string> l3);
    // The state text goes to line 2 when the tested line is empty, else to line 3.
    void putStateText(const std::string& text, bool line3Test);
    std::optional<std::string> stateText() const;

    int32_t callMode_ = 0;
    std::weak_ptr<platform::View> holderView_;
    std::string number_;
    std::shared_ptr<CallingStateTextView> callingView_;
    Lookups lookups_;
};
