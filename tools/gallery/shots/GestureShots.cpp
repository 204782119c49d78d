// Gesture dialling on the dial pad: a stroke that matched no stored gesture, still drawn,
// with the bar that offers the nearest gesture and "Add a gesture".
#include <cmath>

#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/Person.h"
#include "app/contacts/PhoneDataModel.h"
#include "app/gesture/Gesture.h"
#include "app/gesture/GestureModel.h"
#include "app/gesture/GestureRecognizer.h"
#include "app/gesture/GestureUtility.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Screen.h"
#include "tools/gallery/Gallery.h"
#include "tools/phonesim/Simulator.h"

namespace gallery {

namespace {

// A "C" stored for the first sample contact with a number, so that a missed stroke has a
// nearest gesture to offer; false when the phone has no such contact.
bool storeSampleGesture(std::string* error) {
    for (const auto& contact : Person::queryAllContactsHavePhones()) {
        if (contact->phones.empty() || !contact->phones.front()) continue;
        const auto number = contact->phones.front()->number();
        if (!number || number->empty()) continue;
        auto gesture = Gesture::initWithGesture(
            GestureUtility::serializerNameWithPersonIDWithAction(*number, contact->personID, 0));
        auto stroke = std::make_shared<Strokie>();
        for (int i = 0; i <= 30; ++i) {
            const float a = 0.8f + 4.7f * static_cast<float>(i) / 30;
            stroke->addPointToStroike({160 + 70 * std::cos(a), 110 + 70 * std::sin(a)});
        }
        gesture->addStrokieToGesture(stroke);
        return GestureModel::getShareInstance()->mGestureRecognier()->addGesture(gesture);
    }
    if (error) *error = "the phone has no contact with a number";
    return false;
}

}  // namespace

void addGestureShots(std::vector<GalleryShot>& shots) {
    shots.push_back({"gesture-missed-stroke", "Dial pad: a drawn gesture that matched nothing, and its bar", false,
                     false, [](phonesim::Simulator& sim, std::string* e) {
                         GestureModel::getShareInstance()->setIsOpenSwitchGesture(true);
                         if (!storeSampleGesture(e)) return false;
                         // A "Z" across the keys, which fill the bottom of every screen.
                         const auto screen = platform::Screen::mainScreen().bounds().size;
                         const double left = screen.width * 0.15, right = screen.width * 0.85;
                         const double top = screen.height - 225, bottom = screen.height - 100;
                         const platform::Point corners[] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
                         const int id = platform::EventInjector::touchDown(corners[0]);
                         for (int leg = 1; leg < 4; ++leg)
                             for (int step = 1; step <= 10; ++step) {
                                 const auto& a = corners[leg - 1];
                                 const auto& b = corners[leg];
                                 platform::EventInjector::touchMove(
                                     id, {a.x + (b.x - a.x) * step / 10, a.y + (b.y - a.y) * step / 10});
                             }
                         platform::EventInjector::touchUp(id);
                         sim.advance(0.5);
                         if (!Gallery::shows("text=\"添加手势\"")) {
                             if (e) *e = "the unrecognised-gesture bar does not show";
                             return false;
                         }
                         return true;
                     }});
}

}  // namespace gallery
