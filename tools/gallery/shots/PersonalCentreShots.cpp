// The personal centre: its page for the four heads, scrolled up and with the logout
// alert; its pieces: the four heads at rest and shrunk by 49
// points, the market icon in its plain and package forms under a head, the entry icon of
// the header bars plain, with the guide point's dot and with market frames, and the avatar
// chooser. The pieces show on a plain page pushed on the root navigation controller.
#include <cmath>

#include "app/account/ui/centre/HeadViewMarketIcon.h"
#include "app/account/ui/centre/JustMinutesHeadView.h"
#include "app/account/ui/centre/LogoutHeadView.h"
#include "app/account/ui/centre/MinutesAndFlowHeadView.h"
#include "app/account/ui/centre/NewerHeadView.h"
#include "app/account/ui/centre/PersonalCenterController.h"
#include "app/account/ui/centre/base/EntranceIcon.h"
#include "app/account/ui/centre/base/FrameAnimationView.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/AppContext.h"
#include "app/uikit/controls/HeaderBar.h"
#include "app/uikit/skin/WithSkin.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "app/presentation/PresentationSystem.h"
#include "app/presentation/PresentationXMLParser.h"
#include "app/presentation/Presentations.h"
#include "app/presentation/XMLParser.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextMeasurer.h"
#include "platform/ui/ViewController.h"
#include "tools/gallery/Gallery.h"
#include "tools/phonesim/Simulator.h"

namespace gallery {

namespace {

// A page of the skin's background colour, pushed without animation; null without a
// navigation controller.
std::shared_ptr<platform::ViewController> showcase(phonesim::Simulator& sim, std::string* error) {
    // The page is the last thing the picture needs before its own views. On null every caller
    // returns false at once, and the reason stands in error only if a string was passed in.
    auto nav = AppContext::get().navigationController();
    if (!nav) {
        if (error) *error = "no navigation controller";
        return nullptr;
    }
    auto page = std::make_shared<platform::ViewController>();
    page->view()->setBackgroundColor(
        ZVDialerResourceManager::sharedManager().getUIColorFromNumberString(std::string("defaultBackground_color")));
    // The bar goes before the push, so the page comes up with the full height to itself. Neither
    // step is animated, so no half-finished transition can land in a picture.
    nav->setNavigationBarHidden(true, false);
    nav->pushViewController(page, false);
    // A simulated second passes before the page is handed back, so callers add their views to a
    // page that has already appeared.
    sim.advance(1);
    return page;
}

// A picture of the market artwork: a rounded card of one colour with a title.
std::shared_ptr<platform::Image> artwork(platform::Size size, unsigned rgb, const std::string& title, double fontSize) {
    using namespace platform;
    // Everything up to the matching end draws into this image context, which is what
    // GraphicsContext::current() returns in between.
    ImageContext::begin(size, false, 2);
    auto& ctx = *GraphicsContext::current();
    ctx.setFillColor(Color::fromRGB(rgb));
    ctx.beginPath();
    // The corner radius is a fifth of the shorter side, so it suits both shapes in use: 10.8 for a
    // 54 by 54 frame, 18 for the 230 by 90 banner.
    ctx.addRoundedRect({0, 0, size.width, size.height}, std::min(size.width, size.height) / 5);
    ctx.drawPath(PathDrawingMode::Fill);
    TextStyle style;
    style.font = Font::boldSystemFont(fontSize);
    style.color = Color::whiteColor();
    style.alignment = TextAlignment::Center;
    // The text is measured at the full card width, then placed so that the height left over is
    // split evenly above and below. On a card 90 high, text 24 high starts at (90 - 24) / 2 = 33.
    // Horizontal centring comes from the style's alignment.
    const Size text = TextMeasurer::shared().sizeOfText(title, style, size.width);
    TextMeasurer::shared().drawText(ctx, title, style, {0, (size.height - text.height) / 2, size.width, text.height});
    // The picture has to be taken while the context is still open; after end there is no current
    // context of this size to read from.
    auto image = ImageContext::imageFromCurrentContext();
    ImageContext::end();
    return image;
}

std::vector<std::shared_ptr<platform::Image>> frames(double side) {
    std::vector<std::shared_ptr<platform::Image>> out;
    for (unsigned rgb : {0xE53935u, 0xFB8C00u, 0xFDD835u}) out.push_back(artwork({side, side}, rgb, "礼", side / 2));
    return out;
}

// Adds two shots of one head type, at rest and shrunk. Head needs a static init() that gives a
// pointer to a new head, and doShrunkWithYOffset(). The optional feed puts figures into the head
// before it is shown.
template <class Head>
void addHeadShots(std::vector<GalleryShot>& shots, const std::string& name, const std::string& title,
                  std::function<void(Head&)> feed = {}) {
    // The offset decides name and title: "newer" becomes centre-head-newer for 0 and
    // centre-head-newer-shrunk for 49. Both values are exact in a double, so the comparison with 0
    // is reliable.
    for (double offset : {0.0, 49.0}) {
        const std::string suffix = offset == 0 ? "" : "-shrunk";
        // The function stored in the shot captures offset and feed by copy. It runs after this
        // loop has ended, when references to either would point at variables that no longer exist.
        shots.push_back({"centre-head-" + name + suffix, title + (offset == 0 ? "" : ", shrunk by 49 points"), false,
                         false, [offset, feed](phonesim::Simulator& sim, std::string* e) {
                             auto page = showcase(sim, e);
                             if (!page) return false;
                             auto head = Head::init();
                             // Heads without figures come with the default, an empty
                             // std::function; calling that would throw, hence the test.
                             if (feed) feed(*head);
                             // The offset is applied even when it is 0, so both pictures take the
                             // same path, and after feed, so the shrinking works on a head that
                             // already holds its figures.
                             head->doShrunkWithYOffset(offset);
                             page->view()->addSubview(head);
                             sim.advance(0.5);
                             return true;
                         }});
    }
}

// Builds a head with 600 minutes and puts one form of the market icon directly beneath it. The
// package form gets generated artwork, so the picture needs no downloaded images.
bool showMarket(phonesim::Simulator& sim, std::string* e, bool package) {
    auto page = showcase(sim, e);
    if (!page) return false;
    // The login flag is stored before the head and the icon are created, so whichever of them
    // reads it finds a logged-in user.
    UserDefaultsManager::setBoolValueForKey(true, UserDefaultsCatalogue::kZuviUserHasLogin.name);
    auto head = JustMinutesHeadView::init();
    head->setMinutes(600);
    page->view()->addSubview(head);
    // Only the chosen branch is evaluated, so the plain form draws no artwork at all. The package
    // form takes the 54 point frames for its animated icon and one wide card for its banner.
    auto icon = package ? HeadViewMarketIcon::initForPushNeedLine(true, frames(54),
                                                                  artwork({230, 90}, 0x43A047, "春季特惠 领流量", 20))
                        : HeadViewMarketIcon::initForNormalNeedLine(true);
    // The icon keeps the size its initializer gave it and is only moved: its top goes to the
    // head's height, so the two meet without a gap or an overlap.
    icon->setFrame({0, head->frame().size.height, icon->frame().size.width, icon->frame().size.height});
    page->view()->addSubview(icon);
    sim.advance(0.5);
    // The circles hold still for the picture; the package's icon keeps playing.
    if (!package) icon->stopBreath();
    return true;
}

// The account state of a head type: 0 never logged in, 1 logged out, 2 minutes, 3 minutes
// and data.
void accountState(int type) {
    // The two flags build on each other: type 0 stores false and false, type 1 true and false,
    // types 2 and 3 true and true. Both are written on each call, also when false, so a state left
    // by an earlier shot cannot show through.
    UserDefaultsManager::setBoolValueForKey(type >= 1, "VOIP_FIRST_LOGINED");
    UserDefaultsManager::setBoolValueForKey(type >= 2, UserDefaultsCatalogue::kZuviUserHasLogin.name);
    // The account name and the 600 minutes are the same for all types, logged out or not. What
    // tells the types apart is the two flags and the flow bonus.
    UserDefaultsManager::setObjectForKey(platform::Value("8613800138000"),
                                         UserDefaultsCatalogue::kVoipRegisterAccountName.name);
    // Types 2 and 3 differ in this value alone. Writing 0 for the others matters: after a type 3
    // page, a type 2 page would otherwise still find the 300.
    UserDefaultsManager::setIntValueForKey(type == 3 ? 300 : 0, UserDefaultsCatalogue::kFlowBonus.name);
    UserDefaultsManager::setIntValueForKey(600, UserDefaultsCatalogue::kVoipBalance.name);
}

// Offers a market activity for everybody (the banner's plain form), or none.
void offerMarket(bool offered) {
    // Without the presentation system there is nothing to offer to; the function returns quietly
    // and the page is shown all the same.
    auto system = PresentationSystem::sharedInstance();
    if (!system) return;
    // The text is a complete document in both cases. With offered false it is just
    // <Rules><strategy/></Rules>, and the set made from it holds no feature. Installing that empty
    // set is how an earlier offer is withdrawn.
    std::string xml = "<Rules><strategy/>";
    if (offered)
        xml +=
            R"(<extensionPointFeature fid="market" extensionPoint="extension_market" promptTimes="-1" promptInterval="0"><extensionStaticToast tag="allUser"><action action="dummy"/></extensionStaticToast></extensionPointFeature>)";
    xml += "</Rules>";
    // If the text gives no tree, the function stops here and the presentations already in place
    // stay as they are.
    auto tree = XMLParser::convert(xml.data(), xml.size());
    if (!tree) return;
    // The reader keeps what it parses in its own strategy and listPresentToasts, so the tree has
    // to be read before the set below is built from those two.
    auto reader = PresentationXMLParser::create();
    reader->getObjectWithDictionary(*tree);
    auto set = std::make_shared<Presentations>(reader->strategy, reader->listPresentToasts);
    // The set is sorted before it is handed over, so the system receives it already in order.
    set->sort();
    system->setNewPresentations(set);
}

// The page for the head type; the phone has no network, so its refresh fails and the
// figures stay as stored.
std::shared_ptr<PersonalCenterController> showPage(phonesim::Simulator& sim, std::string* error, int type,
                                                   bool market) {
    // The navigation controller is checked before anything is stored, so a shot that fails here
    // leaves the account state and the market offer untouched.
    auto nav = AppContext::get().navigationController();
    if (!nav) {
        if (error) *error = "no navigation controller";
        return nullptr;
    }
    // Account state and offer must be in place before the controller is created, because the page
    // picks its head and banner from them.
    accountState(type);
    offerMarket(market);
    auto page = std::make_shared<PersonalCenterController>();
    nav->setNavigationBarHidden(true, false);
    nav->pushViewController(page, false);
    // The page gets this time to appear and settle, so callers that scroll it or open the logout
    // alert work on a page already on screen.
    sim.advance(1.5);
    return page;
}

// Clears up after a page shot: it withdraws the market offer, then returns to the root page. The
// stored account values stay, which does no harm to the next page shot, since showPage writes them
// all again through accountState.
void tidyPage(phonesim::Simulator& sim) {
    offerMarket(false);
    if (auto nav = AppContext::get().navigationController()) nav->popToRootViewController(false);
    sim.advance(1);
}

}  // namespace

// Nothing is drawn here. Each entry carries a name, a title, two flags and a function that sets up
// the screen when the shot is taken; the page shots carry a further function that tidies up
// afterwards.
void addPersonalCentreShots(std::vector<GalleryShot>& shots) {
    // The position in this list is the head type that accountState takes, so the order must match
    // it: type 2 gives the shot centre-page-2 titled "with free minutes".
    const char* heads[] = {"before any login", "after a logout", "with free minutes", "with minutes and data"};
    for (int type = 0; type < 4; ++type)
        shots.push_back(
            {"centre-page-" + std::to_string(type), std::string("The personal centre ") + heads[type], false, type == 3,
             [type](phonesim::Simulator& sim, std::string* e) { return showPage(sim, e, type, false) != nullptr; },
             tidyPage});
    // The same account as centre-page-3, with the market offer added, so the two pictures differ
    // by the banner.
    shots.push_back({"centre-page-banner", "The personal centre with the market's banner under the head", false, false,
                     [](phonesim::Simulator& sim, std::string* e) { return showPage(sim, e, 3, true) != nullptr; },
                     tidyPage});
    shots.push_back({"centre-page-scrolled",
                     "The personal centre scrolled up: the banner collapsed, the head shrunk, its figures in the rows",
                     false, false,
                     [](phonesim::Simulator& sim, std::string* e) {
                         auto page = showPage(sim, e, 3, true);
                         if (!page) return false;
                         const auto scroll = page->rootScroll();
                         const double range = scroll->contentSize().height - scroll->frame().size.height;
                         // The furthest offset is the content height less the visible height:
                         // content of 900 in a frame of 600 scrolls by 300. Content shorter than
                         // the frame would give a negative range, which max turns into 0.
                         scroll->setContentOffset({0, std::max(0.0, range)});
                         sim.advance(0.5);
                         return true;
                     },
                     tidyPage});
    shots.push_back({"centre-page-logout", "The personal centre asking to confirm the logout", false, false,
                     [](phonesim::Simulator& sim, std::string* e) {
                         // Type 2 stores a logged-in user, so there is a login for the alert to
                         // ask about.
                         auto page = showPage(sim, e, 2, false);
                         if (!page) return false;
                         // The operation goes straight to the page's manager instead of through a
                         // tap on its row, so the shot does not depend on where that row lies.
                         page->operateManager()->onOperatePress(kOperateLogout);
                         sim.advance(0.5);
                         return true;
                     },
                     [](phonesim::Simulator& sim) {
                         // The alert is closed before the page beneath it is popped, and through
                         // its cancel button, so the logout is not carried out. The button is
                         // found by its localized title, which follows the language in use.
                         platform::EventInjector::tapAlertButton(platform::L("personal_center_logout_cancel"));
                         sim.advance(0.5);
                         tidyPage(sim);
                     }});
    // The head type is named explicitly because the compiler cannot deduce it: a lambda is not
    // itself a std::function, and the default argument takes no part in deduction.
    addHeadShots<NewerHeadView>(shots, "newer", "The personal centre's head before any login");
    addHeadShots<LogoutHeadView>(shots, "logout", "The personal centre's head after a logout");
    addHeadShots<JustMinutesHeadView>(shots, "minutes", "The personal centre's head with free minutes",
                                      [](JustMinutesHeadView& h) { h.setMinutes(600); });
    // The figures 600 and 300 are the ones accountState stores for type 3, so this head and the
    // one on the full page can be compared directly.
    addHeadShots<MinutesAndFlowHeadView>(shots, "traffic", "The personal centre's head with minutes and data",
                                         [](MinutesAndFlowHeadView& h) {
                                             h.setMinutes(600);
                                             h.setFlow(300);
                                         });
    shots.push_back({"centre-market-plain", "The market icon without a package (logged in)", false, false,
                     [](phonesim::Simulator& sim, std::string* e) { return showMarket(sim, e, false); }});
    shots.push_back({"centre-market-package", "The market icon with its package's banner and icon", false, false,
                     [](phonesim::Simulator& sim, std::string* e) { return showMarket(sim, e, true); }});
    shots.push_back({"centre-entry", "The entry icon of the header bars: plain, with the dot, with market frames",
                     false, false, [](phonesim::Simulator& sim, std::string* e) {
                         auto page = showcase(sim, e);
                         if (!page) return false;
                         const double w = screenWidth();
                         const double top = headerBarTopOffset();
                         for (int row = 0; row < 3; ++row) {
                             auto bar = HeaderBar::initHeaderBar();
                             WithSkin::setSkinStyleWithHostForStyle(*bar, page, std::string("defaultHeaderView_style"));
                             // The bars are stacked with 20 points between them: at a bar height
                             // of 65 they would start at 0, 85 and 170.
                             bar->setFrame({0, row * (headerBarHeight() + 20), w, headerBarHeight()});
                             page->view()->addSubview(bar);
                             // The icon is 50 wide and flush with the right edge, from 270 to 320
                             // on a screen 320 wide. It starts below the bar's top offset, clear
                             // of the strip at the very top of the screen.
                             auto icon = EntranceIcon::initWithFrame({w - 50, top, 50, 45});
                             bar->addSubview(icon);
                             // Row 0 passes both tests untouched and so shows the plain form. Row
                             // 1 differs from it by the dot alone.
                             if (row == 1) icon->iconView()->setHidden(false);
                             if (row == 2) {
                                 auto pictures = frames(25);
                                 icon->marketImageView()->setAnimationImages(pictures);
                                 // The duration is that of a whole round, not of one picture.
                                 // Multiplying by the number of pictures, three here, keeps each
                                 // on screen for kFrameSeconds however many there are.
                                 icon->marketImageView()->setAnimationDuration(EntranceIcon::kFrameSeconds *
                                                                               static_cast<double>(pictures.size()));
                                 icon->marketImageView()->setHidden(false);
                                 icon->marketImageView()->startAnimating();
                                 // The plain picture is hidden while the market frames play, as
                                 // both sit in the same icon and would otherwise show together.
                                 icon->imageView()->setHidden(true);
                             }
                         }
                         sim.advance(0.5);
                         return true;
                     }});
    shots.push_back({"centre-avatar-chooser", "The avatar chooser over the head", false, false,
                     [](phonesim::Simulator& sim, std::string* e) {
                         auto page = showcase(sim, e);
                         if (!page) return false;
                         // The chosen picture and the login flag are stored before the head is
                         // created, so they are there when the head or the chooser first looks for
                         // them.
                         UserDefaultsManager::setObjectForKey(platform::Value("person_comet"), "PERSON_PROFILE_URL");
                         UserDefaultsManager::setBoolValueForKey(true, UserDefaultsCatalogue::kZuviUserHasLogin.name);
                         auto head = JustMinutesHeadView::init();
                         head->setMinutes(600);
                         page->view()->addSubview(head);
                         // The chooser is opened by a direct call, and only once the head is on
                         // the page, since it is to appear over it.
                         head->gotoSelectPhoto();
                         sim.advance(0.5);
                         return true;
                     }});
}

}  // namespace gallery
