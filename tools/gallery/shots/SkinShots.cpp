// The skin settings page: the installed skins (the sample phone has a second one), editing
// them, the online skins with a download half way, and the online tab's failure and empty
// views.
#include "app/uikit/AppContext.h"
#include "app/uikit/skin/ZVSkinInfo.h"
#include "app/uikit/skinpage/RemoteSkinItemView.h"
#include "app/uikit/skinpage/SkinSettingViewController.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "tools/gallery/Gallery.h"
#include "tools/phonesim/Simulator.h"

namespace gallery {

namespace {

// A preview of one colour with a pale band, as the skin server sends.
std::shared_ptr<platform::Image> skinPreview(unsigned rgb) {
    // 135 by 80 at scale 2, so 270 by 160 pixels. Each begin needs its end, or later drawing would
    // land in this context.
    platform::ImageContext::begin({135, 80}, false, 2);
    auto* ctx = platform::GraphicsContext::current();
    ctx->setFillColor(platform::Color::fromRGB(rgb));
    ctx->fillRect({0, 0, 135, 80});
    ctx->setFillColor(platform::Color::fromRGB(0xFFFFFF, 0.85));
    // The upper band ends at 12 + 111 = 123, which leaves 12 on the right as on the left. The
    // lower one is shorter and ends at 92.
    ctx->fillRect({12, 30, 111, 8});
    ctx->fillRect({12, 46, 80, 8});
    // Has to be taken before end, which closes the context.
    auto image = platform::ImageContext::imageFromCurrentContext();
    platform::ImageContext::end();
    return image;
}

// The icon is drawn here, so the preview needs no download. The id matters most: the last shot
// passes the id of a skin the phone already has.
std::shared_ptr<ZVSkinInfo> onlineSkin(const std::string& id, const std::string& name, unsigned rgb) {
    auto skin = std::make_shared<ZVSkinInfo>();
    skin->skinID = id;
    skin->name = name;
    skin->version = 5300;
    skin->skinIcon = skinPreview(rgb);
    return skin;
}

// Pushes the skin page on a tab, with an online list in hand when given.
std::shared_ptr<SkinSettingViewController> openSkinPage(phonesim::Simulator& sim, int startPage,
                                                        SkinSettingViewController::SkinList online,
                                                        std::string* error) {
    auto nav = AppContext::get().navigationController();
    if (!nav) {
        if (error) *error = "no navigation controller";
        return nullptr;
    }
    auto page = std::make_shared<SkinSettingViewController>();
    // Tab and list are set before the push, so the page comes up with them. The shots use 0 for
    // the online tab and 1 for the installed one.
    page->setStartPage(startPage);
    page->setOnlineSkins(std::move(online));
    nav->pushViewController(page, false);
    // A list load (none answers on the sample phone) ends on its own thread.
    for (int i = 0; i < 50 && page->isLoadingRemoteSkinInfos(); ++i) sim.advance(0.1);
    // The wait above takes at most 50 steps of 0.1, which is 5 in simulated time, and none if no
    // list is loading. This further step runs in either case.
    sim.advance(1);
    return page;
}

// Used as a tidy, and also inside the Ocean shot to uncover the dial pad.
void closeSkinPage(phonesim::Simulator& sim) {
    if (auto nav = AppContext::get().navigationController()) nav->popToRootViewController(false);
    sim.advance(1);
}

}  // namespace

void addSkinShots(std::vector<GalleryShot>& shots) {
    // The page itself is not needed here; a null one means failure, with the reason already
    // written.
    shots.push_back({"skin-installed", "Skin page: the installed skins, the current one checked", false, false,
                     [](phonesim::Simulator& sim, std::string* e) { return openSkinPage(sim, 1, {}, e) != nullptr; },
                     closeSkinPage});
    shots.push_back({"skin-installed-editing", "Skin page: deleting downloaded skins", false, false,
                     [](phonesim::Simulator& sim, std::string* e) {
                         auto page = openSkinPage(sim, 1, {}, e);
                         if (!page) return false;
                         // Calls the edit button's handler directly on the page, which is why the
                         // pointer from openSkinPage is kept.
                         page->editDidClick();
                         sim.advance(1);
                         return true;
                     },
                     closeSkinPage});
    shots.push_back({"skin-online", "Skin page: the online skins, one downloading half way", false, false,
                     [](phonesim::Simulator& sim, std::string* e) {
                         auto page = openSkinPage(sim, 0,
                                                  {onlineSkin("online.coral", "珊瑚", 0xFF7043),
                                                   onlineSkin("online.forest", "森林", 0x388E3C),
                                                   onlineSkin("online.night", "夜空", 0x283593)},
                                                  e);
                         if (!page) return false;
                         auto items = page->remoteItems();
                         // Guards the indexes 1 and 2 used below.
                         if (items.size() != 3) {
                             if (e) *e = "the online grid does not show three skins";
                             return false;
                         }
                         // No download is running; the button state and the progress are set by
                         // hand. The first item keeps the state the page gave it.
                         items[1]->setButtonStatus(RemoteSkinItemView::kCancel);
                         // The half goes through the page's own conversion, so the bar is fed the
                         // value the page would compute for it.
                         items[1]->setDownloadProgress(SkinSettingViewController::downloadProgress95Discount(0.5f));
                         items[2]->setButtonStatus(RemoteSkinItemView::kUse);
                         sim.advance(1);
                         return true;
                     },
                     closeSkinPage});
    shots.push_back({"skin-online-reload", "Skin page: the online list could not be loaded", false, false,
                     [](phonesim::Simulator& sim, std::string* e) {
                         auto page = openSkinPage(sim, 0, {}, e);
                         if (!page) return false;
                         // With no list in hand and none loaded, the reload view should be up.
                         // Checking it makes the shot fail instead of picturing another view.
                         if (page->remoteSkinReloadView()->isHidden()) {
                             if (e) *e = "the reload view does not show";
                             return false;
                         }
                         return true;
                     },
                     closeSkinPage});
    shots.push_back({"skin-ocean-dialer", "The sample phone's Ocean skin chosen: the dial pad's header and title",
                     false, false,
                     [](phonesim::Simulator& sim, std::string* e) {
                         // As a person chooses it: the installed tab, then the skin.
                         if (!openSkinPage(sim, 0, {}, e) || !Gallery::tapView("text=\"本地主题\"", e)) return false;
                         // The next tap looks for a skin on the installed tab, so the change of
                         // tab must be done first.
                         sim.advance(1);
                         if (!Gallery::tapView("text=\"海洋\"", e)) return false;
                         sim.advance(1);
                         // Part of the setup: the picture is of the dial pad under the new skin,
                         // so the skin page has to go. The tidy opens a new one.
                         closeSkinPage(sim);
                         return true;
                     },
                     [](phonesim::Simulator& sim) {
                         // The chosen skin outlives the launch in this process: the default
                         // one is chosen back the same way, so the next shot starts as a phone would.
                         std::string ignored;
                         // The error text is dropped because a tidy returns nothing. Each tap
                         // depends on the step before it, so the first failure skips the rest.
                         if (openSkinPage(sim, 0, {}, &ignored) && Gallery::tapView("text=\"本地主题\"", &ignored)) {
                             sim.advance(1);
                             if (Gallery::tapView("text=\"默认\"", &ignored)) sim.advance(1);
                         }
                         // Stands outside the if, so the page is closed even when a tap found
                         // nothing.
                         closeSkinPage(sim);
                     }});
    shots.push_back({"skin-online-empty", "Skin page: every online skin is installed", false, false,
                     [](phonesim::Simulator& sim, std::string* e) {
                         // The one online skin carries the id of the installed Ocean skin, so
                         // nothing is left to offer. A list that is present but used up gives the
                         // empty view, while an empty list gives the reload view in the earlier
                         // shot.
                         auto page = openSkinPage(sim, 0, {onlineSkin("sample.skin.ocean", "Ocean", 0x00796B)}, e);
                         if (!page) return false;
                         if (page->remoteSkinEmptyView()->isHidden()) {
                             if (e) *e = "the empty view does not show";
                             return false;
                         }
                         return true;
                     },
                     closeSkinPage});
}

}  // namespace gallery
