#pragma once
// What a tapped settings row does: a row to another settings page pushes that page, a web
// row pushes the general web page, any other row runs its own action. Main thread.
namespace platform {
class ViewController;
}
class ActionableSettingItemModel;

namespace SettingItemActions {

// Runs the row's action on the page that shows it. The feedback, gesture and
// dialling-assistant pages, made through their routes, go onto the page's navigation
// controller (the gesture page only with address-book access, else the access alert shows);
// a settings table page or a web page onto the page's own navigation
// stack (the page itself or its parent). Without a navigation stack nothing is shown.
void perform(ActionableSettingItemModel& item, platform::ViewController& page);

}  // namespace SettingItemActions
