// The gesture pages: the editor (empty, with an accepted stroke, each message, the demo
// half way), the action and person pickers, and the settings page (two pages of tiles,
// delete mode, switched off).
#include <cmath>

#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/Person.h"
#include "app/contacts/PhoneDataModel.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/gesture/Gesture.h"
#include "app/gesture/GestureModel.h"
#include "app/gesture/GestureRecognizer.h"
#include "app/gesture/GestureUtility.h"
#include "app/gesture/ui/pages/GestureActionPickerViewController.h"
#include "app/gesture/ui/pages/GestureEditViewController.h"
#include "app/gesture/ui/pages/GesturePageNotifications.h"
#include "app/gesture/ui/pages/GesturePersonPickerViewController.h"
#include "app/gesture/ui/pages/GestureSettingsViewController.h"
#include "app/uikit/AppContext.h"
#include "platform/ui/NavigationController.h"
#include "tools/gallery/Gallery.h"
#include "tools/phonesim/Simulator.h"

namespace gallery {

namespace {

using Shape = GesturePoints (*)(int variant);

// A stroke on the board: an arc turned by the variant.
GesturePoints arc(int variant) {
    // Gives 31 points around (160, 110), sweeping 4.7 radians, about three quarters of a circle,
    // while the radius shrinks from 70 to 42. Variant 0 starts at (230, 110). Each further variant
    // starts 0.7 radians later, which makes the stored gestures differ from one another.
    GesturePoints points;
    const float turn = 0.7f * float(variant);
    for (int i = 0; i <= 30; ++i) {
        const float a = turn + 4.7f * float(i) / 30;
        const float r = 70 * (1 - 0.4f * float(i) / 30);
        points.push_back({160 + r * std::cos(a), 110 + r * std::sin(a)});
    }
    return points;
}

// A "Z" on the board.
GesturePoints zed(int) {
    // The variant is ignored; the parameter is there to fit Shape. Three legs of ten points and
    // the last corner make 31 points.
    const GesturePoint corners[] = {{90, 50}, {230, 50}, {90, 170}, {230, 170}};
    GesturePoints points;
    for (int leg = 0; leg < 3; ++leg)
        for (int step = 0; step < 10; ++step) {
            // The fraction runs from 0 to 0.9, so a leg stops short of its end and the next leg
            // supplies that corner once. Halfway along the first leg, step 5 gives (160, 50).
            const float f = float(step) / 10;
            points.push_back({corners[leg].x + f * (corners[leg + 1].x - corners[leg].x),
                              corners[leg].y + f * (corners[leg + 1].y - corners[leg].y)});
        }
    points.push_back(corners[3]);
    return points;
}

// The sample contacts that have a plain number, first number each.
std::vector<std::pair<int32_t, std::string>> contactNumbers() {
    // Keeps the order of the contact query, which the shots rely on: the first entry here is both
    // the contact the editor opens for and the first one given a stored gesture.
    std::vector<std::pair<int32_t, std::string>> out;
    for (const auto& contact : Person::queryAllContactsHavePhones()) {
        // A contact is passed over when it is null, has no numbers or has a null first number.
        // Later numbers are not tried.
        if (!contact || contact->phones.empty() || !contact->phones.front()) continue;
        const auto number = contact->phones.front()->number();
        if (number && !number->empty() && contact->phones.front()->isForGesture())
            out.push_back({contact->personID, *number});
    }
    return out;
}

// Stores gestures for up to count sample contacts; how many it stored.
int storeGestures(int count) {
    // Goes through the contacts until count gestures are in. The result is lower than count when
    // the contacts run out, so callers compare the two.
    int stored = 0;
    auto library = GestureModel::getShareInstance()->mGestureRecognier();
    for (const auto& [id, number] : contactNumbers()) {
        if (stored == count) break;
        // The name is built from number, person and action 0, just as editor() builds it, so a
        // stored gesture and an editor opened for the same contact share a name.
        auto gesture = Gesture::initWithGesture(GestureUtility::serializerNameWithPersonIDWithAction(number, id, 0));
        auto stroke = std::make_shared<Strokie>();
        stroke->setPointsArray(arc(stored));
        gesture->addStrokieToGesture(stroke);
        // The counter also picks the arc variant and moves on just when the library accepts the
        // gesture, so after a refusal the next contact is tried with the same arc.
        if (library->addGesture(gesture)) ++stored;
    }
    return stored;
}

// Opens a page and gives it a second to settle. False means there was no navigation controller,
// with the reason in error.
bool push(phonesim::Simulator& sim, const std::shared_ptr<platform::ViewController>& page, std::string* error) {
    auto nav = AppContext::get().navigationController();
    if (!nav) {
        if (error) *error = "no navigation controller";
        return false;
    }
    nav->pushViewController(page, false);
    sim.advance(1);
    return true;
}

// Has the signature of a shot's tidy step and is passed as one directly. Going back to the root
// page removes whatever the shot pushed, however many pages that is.
void close(phonesim::Simulator& sim) {
    if (auto nav = AppContext::get().navigationController()) nav->popToRootViewController(false);
    sim.advance(1);
}

// An editor after the first save (no demo), for the first sample contact when named.
std::shared_ptr<GestureEditViewController> editor(bool withContact) {
    // The stored flag has to be set before the editor is created; with it false the demo would
    // play instead, as the demo shot wants.
    UserDefaultsManager::setBoolValueForKey(true, IS_FIRST_DIFINE_GESTURE.name);
    if (!withContact) return GestureEditViewController::init();
    const auto numbers = contactNumbers();
    // A null result tells editorShot that no contact has a usable number.
    if (numbers.empty()) return nullptr;
    return GestureEditViewController::initWithGestureName(
        GestureUtility::serializerNameWithPersonIDWithAction(numbers.front().second, numbers.front().first, 0));
}

// Makes a shot of the editor. storedFirst is how many gestures have to be in the library
// beforehand, 0 for none; shape may be null for an empty board; points cuts the stroke short, with
// 0 leaving it whole.
GalleryShot editorShot(const char* name, const char* title, bool withContact, int storedFirst, Shape shape,
                       int points) {
    return {name,
            title,
            false,
            false,
            [=](phonesim::Simulator& sim, std::string* e) {
                // Stored before the editor opens, so that the drawn stroke has something to be
                // compared with. Fewer than asked for fails the shot, since the picture would show
                // another message.
                if (storedFirst > 0 && storeGestures(storedFirst) < storedFirst) {
                    if (e) *e = "the phone has too few contacts with a number";
                    return false;
                }
                auto page = editor(withContact);
                if (!page) {
                    if (e) *e = "the phone has no contact with a number";
                    return false;
                }
                if (!push(sim, page, e)) return false;
                if (shape) {
                    // The stroke is variant 0, the same arc that storeGestures gives to the first
                    // gesture it stores. That match is what brings up the message about another
                    // contact's gesture.
                    GesturePoints stroke = shape(0);
                    // With 12 points the "Z" keeps its ten points along the top, the corner (230,
                    // 50) and one point of the diagonal, (216, 62). A limit of 31 or more changes
                    // nothing.
                    if (points > 0 && int(stroke.size()) > points) stroke.resize(size_t(points));
                    // The points are put straight into the input view instead of being sent as
                    // touches. The order follows a real stroke: drawing begins, the points are
                    // there, then the view is refreshed to take them up.
                    page->beginDraw();
                    page->mInputGestureView()->stroke().setPointsArray(stroke);
                    page->mInputGestureView()->refreshDraw();
                    sim.advance(0.5);
                }
                return true;
            },
            close};
}

std::shared_ptr<GestureSettingsViewController> settingsPage(phonesim::Simulator& sim, int gestures, bool on,
                                                            std::string* e) {
    // Sets the switch and stores the gestures before the page is created, so that it opens on the
    // finished state. Null means too few gestures were stored or the page could not be pushed; e
    // has the reason in both cases.
    GestureModel::getShareInstance()->setIsOpenSwitchGesture(on);
    if (storeGestures(gestures) < gestures) {
        if (e) *e = "the phone has too few contacts with a number";
        return nullptr;
    }
    auto page = std::make_shared<GestureSettingsViewController>();
    return push(sim, page, e) ? page : nullptr;
}

}  // namespace

void addGesturePagesShots(std::vector<GalleryShot>& shots) {
    shots.push_back(
        editorShot("gesture-editor-empty", "Gesture editor: a new gesture, nothing drawn yet", false, 0, nullptr, 0));
    shots.push_back(editorShot("gesture-editor-accepted", "Gesture editor: a stroke accepted for a contact's number",
                               true, 0, arc, 0));
    shots.push_back(
        editorShot("gesture-editor-too-fast", "Gesture editor: a stroke of too few points", true, 0, zed, 12));
    // No contact is chosen for the new gesture, so the stored ones belong to other contacts.
    shots.push_back(
        editorShot("gesture-editor-used", "Gesture editor: a stroke too close to another contact's", false, 2, arc, 0));
    shots.push_back(editorShot("gesture-editor-no-contact", "Gesture editor: an accepted stroke, no contact chosen",
                               false, 0, zed, 0));
    shots.push_back({"gesture-editor-demo", "Gesture editor: the first-use demo half way round", false, false,
                     [](phonesim::Simulator& sim, std::string* e) {
                         // The demo needs this flag false. editorShot cannot be used here, because
                         // editor() sets it to true.
                         UserDefaultsManager::setBoolValueForKey(false, IS_FIRST_DIFINE_GESTURE.name);
                         if (!push(sim, GestureEditViewController::init(), e)) return false;
                         // Together with the second spent in push, the demo has had 2.5 seconds
                         // when the picture is taken. A change to either wait moves the point at
                         // which it is caught.
                         sim.advance(1.5);
                         return true;
                     },
                     close});
    shots.push_back(
        {"gesture-action-picker", "Gesture action picker: a contact's numbers, one with a gesture", false, false,
         [](phonesim::Simulator& sim, std::string* e) {
             const auto numbers = contactNumbers();
             // The contact list is checked first, and storing a single gesture starts from the
             // same first contact whose picker opens below, so one of the numbers shown has a
             // gesture.
             if (numbers.empty() || storeGestures(1) < 1) {
                 if (e) *e = "the phone has no contact with a number";
                 return false;
             }
             return push(sim, GestureActionPickerViewController::initWithPersonID(numbers.front().first), e);
         },
         close});
    shots.push_back({"gesture-person-picker", "Gesture person picker: frequent and all contacts", false, false,
                     [](phonesim::Simulator& sim, std::string* e) {
                         return push(sim, GesturePersonPickerViewController::initWithPopToRoot(false), e);
                     },
                     close});
    // Nine gestures and the add tile make ten tiles, which is what spreads the grid over two
    // pages.
    shots.push_back(
        {"gesture-settings-two-pages", "Gesture settings: the add tile and nine gestures on two pages", false, false,
         [](phonesim::Simulator& sim, std::string* e) { return settingsPage(sim, 9, true, e) != nullptr; }, close});
    shots.push_back({"gesture-settings-delete-mode", "Gesture settings: the grid in delete mode", false, false,
                     [](phonesim::Simulator& sim, std::string* e) {
                         auto page = settingsPage(sim, 5, true, e);
                         if (!page) return false;
                         // Delete mode is switched on through the page's own method, once the page
                         // is open with five gestures to show.
                         page->editGestureSettings();
                         sim.advance(0.5);
                         // The page itself is asked whether the mode took, so the shot fails
                         // instead of showing the plain grid. No message is set in that case.
                         return page->isEditMode();
                     },
                     close});
    // Gestures are stored here as well, so the picture shows what the page does with existing ones
    // while the switch is off.
    shots.push_back({"gesture-settings-off", "Gesture settings: gesture dialling switched off", false, false,
                     [](phonesim::Simulator& sim, std::string* e) { return settingsPage(sim, 3, false, e) != nullptr; },
                     close});
}

}  // namespace gallery
