#pragma once
// The bar that tells the user a drawn gesture was not recognised. This form only holds its
// place above the root tab bar, hidden. Main thread only.
#include <memory>

#include "app/dialer/DialerNotifications.h"
#include "platform/ui/View.h"

class GestureUnRecognizerBar : public platform::View {
public:
    using View::View;
    std::string className() const override { return "GestureUnRecognizerBar"; }
    static std::shared_ptr<GestureUnRecognizerBar> initWithFrame(const platform::Rect& frame) {
        auto bar = std::make_shared<GestureUnRecognizerBar>(frame);
        bar->setHidden(true);
        return bar;
    }
};
