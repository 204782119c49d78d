#pragma once
// The gesture pages above the dial pad and the contact pages, made through makers the
// launch fills: the editor for the dial pad's last unrecognised stroke (the bar's "Add a
// gesture") and the action picker of one contact (the contact page's gesture action).
// Until a maker is filled nothing opens. Main thread.
#include <cstdint>
#include <functional>
#include <memory>

namespace platform {
class ViewController;
}

class GesturePageMakers {
public:
    using Page = std::shared_ptr<platform::ViewController>;

    static void setEditorForMissedStroke(std::function<Page()> maker);
    static void setActionPicker(std::function<Page(int32_t personID)> maker);

    // Null when no maker is filled.
    static Page editorForMissedStroke();
    static Page actionPicker(int32_t personID);

    static void resetForTesting();
};
