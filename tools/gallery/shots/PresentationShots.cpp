// What the presentation library and the guides put on screen: the dial page's tool-bar
// strip, the first-launch guide, the cover guide, the put-to-bottom reminder, the dial-pad
// search guide and a settings row with a new-feature badge.
#include "app/presentation/PelhamManager.h"
#include "app/presentation/PresentationSystem.h"
#include "app/presentation/PresentationXMLParser.h"
#include "app/presentation/Presentations.h"
#include "app/presentation/XMLParser.h"
#include "app/presentation/ui/CommonCoverGuide.h"
#include "app/presentation/ui/DialerGuideAnimationManager.h"
#include "app/presentation/ui/FeatureGuideTipsController.h"
#include "app/presentation/ui/ZuviPutToBottomReminderView.h"
#include "app/settings/ui/DefaultSettingPageView.h"
#include "app/settings/ui/DefaultSettingViewController.h"
#include "app/settings/FeatureTipModel.h"
#include "app/settings/SettingItemModel.h"
#include "app/settings/SettingPageModel.h"
#include "app/settings/SettingSectionModel.h"
#include "app/settings/SettingsCreator.h"
#include "app/uikit/AppContext.h"
#include "platform/foundation/Value.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "tools/gallery/Gallery.h"
#include "tools/phonesim/Simulator.h"

namespace gallery {

namespace {

// The raw string lets the attribute quotes stand unescaped. Its line breaks fall between elements
// and not inside the two texts, so they do not end up in the wording of the strip.
constexpr const char* kStripRules = R"(<Rules><strategy/><pushEvent fid="gallery_strip"><toolbarToast>
    <display>免费通话时长已到账</display><description>点这里看看你有多少分钟</description>
    <action action="dummy"/></toolbarToast></pushEvent></Rules>)";

// Loads rules into the library as a local load would, and tells the pages.
bool offerRules(phonesim::Simulator& sim, const std::string& xml, std::string* error) {
    auto ps = PelhamManager::sharedPSInstance();
    auto tree = XMLParser::convert(xml.data(), xml.size());
    // A library that is not there and rules that do not parse end alike: the same message, false,
    // and the rules in force left as they were.
    if (!ps || !tree) {
        if (error) *error = "the presentation library did not start";
        return false;
    }
    auto reader = PresentationXMLParser::create();
    // This call fills the reader's strategy and listPresentToasts; the set on the next line is
    // built from them, so the order cannot be swapped.
    reader->getObjectWithDictionary(*tree);
    auto set = std::make_shared<Presentations>(reader->strategy, reader->listPresentToasts);
    set->sort();
    ps->setNewPresentations(set);
    // The pages are told only after the new set is installed. The other way round, they would look
    // for a strip while the old set was still in force.
    PelhamManager::sharedInstance()->endLoadLocalFile(true);
    sim.advance(1);
    return true;
}

// Pushes a page and lets it run for as long as the caller asks: 4 seconds for the first-launch
// guide, 1 second for the settings. Returns false without touching the simulator when there is no
// navigation controller.
bool pushPage(phonesim::Simulator& sim, const std::shared_ptr<platform::ViewController>& page, double seconds,
              std::string* error) {
    auto nav = AppContext::get().navigationController();
    if (!nav) {
        if (error) *error = "no navigation controller";
        return false;
    }
    nav->pushViewController(page, false);
    sim.advance(seconds);
    return true;
}

// Adds the view to the navigation controller's own view instead of to a page. As its newest
// subview it lies above the current page and the bar, which is what a cover over the whole screen
// needs.
bool overRoot(phonesim::Simulator& sim, const std::shared_ptr<platform::View>& view, std::string* error) {
    auto nav = AppContext::get().navigationController();
    if (!nav) {
        if (error) *error = "no navigation controller";
        return false;
    }
    nav->view()->addSubview(view);
    sim.advance(0.5);
    return true;
}

// Closes each visible alert as if its first button had been pressed, without animation. With no
// alert up the loop does nothing and only the second passes.
void dismissAlerts(phonesim::Simulator& sim) {
    for (auto& alert : platform::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
    sim.advance(1);
}

}  // namespace

// The simple shots return the result of offerRules, pushPage or overRoot directly, so false from a
// shot means its screen could not be set up and the error text says why.
void addPresentationShots(std::vector<GalleryShot>& shots) {
    shots.push_back({"dialer-toolbar-strip", "Dial pad with a presentation strip under the header", false, true,
                     [](phonesim::Simulator& sim, std::string* e) { return offerRules(sim, kStripRules, e); }});
    shots.push_back({"guide-first-launch", "First-launch guide, consent ticked", false, true,
                     [](phonesim::Simulator& sim, std::string* e) {
                         return pushPage(sim, std::make_shared<FeatureGuideTipsController>(), 4, e);
                     }});
    shots.push_back({"guide-first-launch-unticked", "First-launch guide, consent unticked, a button pressed", false,
                     false,
                     [](phonesim::Simulator& sim, std::string* e) {
                         // The guide is kept in a variable because the shot goes on to work its
                         // buttons after the push.
                         auto guide = std::make_shared<FeatureGuideTipsController>();
                         if (!pushPage(sim, guide, 4, e)) return false;
                         // The consent starts out ticked, so a single call unticks it. It has to
                         // come before startRegisterNow, which is meant to meet the missing
                         // consent; the alert that results is what dismissAlerts closes
                         // afterwards.
                         guide->checkBtnClick();
                         guide->startRegisterNow();
                         sim.advance(1);
                         return true;
                     },
                     dismissAlerts});
    shots.push_back(
        {"guide-cover", "Cover guide pointing at a spot", false, false, [](phonesim::Simulator& sim, std::string* e) {
             return overRoot(sim, CommonCoverGuide::initWithBardisplayAndGuidePoint("用的不爽，试试回拨吧", {250, 420}),
                             e);
         }});
    shots.push_back({"guide-put-to-bottom", "Reminder: put the application into the dock", false, false,
                     [](phonesim::Simulator& sim, std::string* e) {
                         return overRoot(sim, ZuviPutToBottomReminderView::view(), e);
                     }});
    shots.push_back({"guide-dial-search", "Dial-pad search guide in the middle of a key press", false, false,
                     [](phonesim::Simulator& sim, std::string*) {
                         // The guide plays by itself once started, so the picture depends purely
                         // on time: six steps of one second bring it to the wanted moment.
                         // Changing the number of steps catches another phase. Nothing here can
                         // fail, so the error string goes unused.
                         DialerGuideAnimationManager::instance()->showDialerGuideAnimation();
                         // The second press: its bubble is up.
                         for (int i = 0; i < 6; ++i) sim.advance(1);
                         return true;
                     },
                     [](phonesim::Simulator& sim) {
                         // The guide is ended through its own escape handler. It belongs to a
                         // shared instance, so it would otherwise go on playing over the shots
                         // that follow.
                         DialerGuideAnimationManager::instance()->onEscapeButtonPressed();
                         sim.advance(1);
                     }});
    shots.push_back({"settings-badged-row", "Settings with a new-feature badge on a row", false, false,
                     [](phonesim::Simulator& sim, std::string* e) {
                         auto page = DefaultSettingViewController::controllerWithPageModel(
                             SettingsCreator::creator()->modelForPage(0));
                         if (!pushPage(sim, page, 1, e)) return false;
                         // The page builds its rows anew as it appears: the badge goes on the row shown.
                         const auto& model = page->model();
                         // The tests run from left to right and each one makes the next possible:
                         // the list is looked into only once it is known to exist and to have a
                         // first section, and the badge below needs that section to have a first
                         // row.
                         if (!model || !model->sections || model->sections->empty() ||
                             (*model->sections)[0]->items.empty() || !page->pageView()) {
                             if (e) *e = "no settings rows";
                             return false;
                         }
                         (*model->sections)[0]->items[0]->featureTip =
                             FeatureTipModel::featureTipModelWithKeyExpectedValue("GALLERY_NEW_FEATURE_SEEN",
                                                                                  platform::Value(true));
                         // Until now the tip has changed the model alone. Refreshing makes the
                         // rows on screen take it up, and the second after it lets them be drawn
                         // again.
                         page->pageView()->refreshPage();
                         sim.advance(1);
                         return true;
                     }});
}

}  // namespace gallery
