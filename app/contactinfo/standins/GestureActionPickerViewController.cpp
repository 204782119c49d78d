/*
 * Builds a plain page that names a person by id and has a back button. The id must be set through
 * initWithPersonID before the view loads, because loadView reads it once for the label.
 */
#include "app/contactinfo/standins/GestureActionPickerViewController.h"

#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

std::shared_ptr<GestureActionPickerViewController> GestureActionPickerViewController::initWithPersonID(
    int32_t personID) {
    // The page has to be owned by a shared pointer, since loadView calls shared_from_this.
    auto page = std::make_shared<GestureActionPickerViewController>();
    page->personID_ = personID;
    return page;
}

void GestureActionPickerViewController::loadView() {
    const auto screen = platform::Screen::mainScreen().bounds();
    auto root = std::make_shared<platform::View>(platform::Rect{0, 0, screen.size.width, screen.size.height});
    root->setBackgroundColor(platform::Color::whiteColor());
    auto label = std::make_shared<platform::Label>(platform::Rect{20, 80, screen.size.width - 40, 44});
    label->setText("Gesture for contact " + std::to_string(personID_));
    root->addSubview(label);
    auto back = std::make_shared<platform::Button>(platform::Rect{0, 20, 60, 44});
    back->setTitle("Back", platform::ControlState::Normal);
    back->setTitleColor(platform::Color::blackColor(), platform::ControlState::Normal);
    // Weak, because the page owns its view, the view its button and the button this action; a
    // strong capture would close that ring and the page would never be freed. The page is locked
    // only while a tap is handled.
    std::weak_ptr<platform::ViewController> weak =
        std::static_pointer_cast<platform::ViewController>(shared_from_this());
    back->addAction(
        [weak](platform::Control&, const platform::Event*) {
            if (auto self = weak.lock())
                if (auto navigation = self->navigationController()) navigation->popViewController(true);
        },
        platform::ControlEvents::TouchUpInside);
    root->addSubview(back);
    setView(root);
}
