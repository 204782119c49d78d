#pragma once
// What the gesture layer and its bar need of the dial pad above them, as hooks the dial pad
// fills when it builds its keypad and page: running a gesture's action on the dial pad's
// model, and whether the dial pad's current result list is empty. Until they are filled
// no action runs and the list counts as empty. Main thread only.
#include <functional>
#include <string>

class GestureDialPadHooks {
public:
    using ActionRunner = std::function<void(const std::string& gestureName)>;
    using ListQuery = std::function<bool()>;

    static void setActionRunner(ActionRunner runner);
    static void setResultListEmptyQuery(ListQuery query);

    // The dial-pad model's excuteGestureAction: with the name.
    static void excuteGestureAction(const std::string& gestureName);
    static bool isResultListEmpty();

    static void resetForTesting();
};
