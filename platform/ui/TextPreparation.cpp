#include "platform/ui/TextPreparation.h"

#include <mutex>

#include "platform/dispatch/Thread.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextMeasurer.h"

namespace platform {

void TextPreparation::startInBackground() {
    static std::once_flag once;
    std::call_once(once, [] {
        auto thread = Thread::create(
            [] {
                for (const Font& font : {Font::systemFont(17), Font::boldSystemFont(17)})
                    (void)TextMeasurer::shared().sizeOfText("0123456789 ABC xyz 拨号联系人", font);
            },
            "text-preparation");
        // The first screen waits for this thread when it measures its first text: left at the
        // default priority, it got a small share of a core that the launch's load kept busy,
        // and the first screen waited the longer.
        thread->setPriority(kPriority);
        thread->start();
    });
}

}  // namespace platform
