// Sharing and payments: the free-call share sheet (every target, and the two a feature
// asks for), the invitation pop-up of the calling screen, the contact-card sheet, and the
// Alipay dialogs (download offer, transfer confirmation).
#include "app/payments/ui/AlipayUtil.h"
#include "app/account/ui/share/VoipShareAllView.h"
#include "app/account/ui/share/VoipShareView.h"
#include "app/account/ui/share/ZVShareController.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/AppContext.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "tools/gallery/Gallery.h"
#include "tools/phonesim/Simulator.h"

namespace gallery {

namespace {

// Puts share sheets and payment dialogs over whatever page is on top of the navigation stack. The
// two free-call sheets and the invitation are plain views, so they need a parent: topPageView
// finds the top page's view, or returns null with a reason when the controller, its top page or
// that page's view is missing. The contact card and the Alipay dialogs are put up by the app's own
// calls instead. No entry here has a tidy callback.
std::shared_ptr<platform::View> topPageView(std::string* error) {
    auto nav = AppContext::get().navigationController();
    auto top = nav ? nav->topViewController() : nullptr;
    if (!top || !top->view()) {
        if (error) *error = "no page to put the sheet on";
        return nullptr;
    }
    return top->view();
}

}  // namespace

void addSharingShots(std::vector<GalleryShot>& shots) {
    shots.push_back({"share-sheet", "The free-call share sheet with every target", false, false,
                     [](phonesim::Simulator& sim, std::string* e) {
                         auto page = topPageView(e);
                         // topPageView has already written the reason.
                         if (!page) return false;
                         // Sized to the whole screen, not to the bounds of the page it is added
                         // to.
                         auto sheet = VoipShareAllView::initWithFrame({0, 0, screenWidth(), screenHeight()});
                         sheet->setFromWhere(std::string("gallery"));
                         page->addSubview(sheet);
                         sim.advance(1);
                         return true;
                     }});
    shots.push_back({"share-sheet-two", "The share sheet asked for QQ and WeChat only", false, false,
                     [](phonesim::Simulator& sim, std::string* e) {
                         auto page = topPageView(e);
                         if (!page) return false;
                         // The last argument names the targets to offer. Title, message and link
                         // are passed in here, whereas the full sheet above is given only a frame.
                         page->addSubview(VoipShareAllView::initWithFrameTitleMsgUrlButtonArray(
                             {0, 0, screenWidth(), screenHeight()}, std::string("本地优惠"), std::string("一起来看"),
                             std::string("https://www.zuvi.cn/page/coupon.html"), {"qq", "wechat"}));
                         sim.advance(1);
                         return true;
                     }});
    shots.push_back(
        {"share-invite", "The invitation pop-up of a call", false, false, [](phonesim::Simulator& sim, std::string* e) {
             auto page = topPageView(e);
             if (!page) return false;
             auto view = VoipShareView::initWithFrame({0, 0, screenWidth(), screenHeight()});
             // Names the calling screen as the origin, though the pop-up is laid over the current
             // top page and no call is started.
             view->setFromWhere("call_view");
             page->addSubview(view);
             sim.advance(1);
             return true;
         }});
    shots.push_back({"share-card", "The contact-card sheet: SMS or WeChat", false, false,
                     [](phonesim::Simulator& sim, std::string*) {
                         // Takes the navigation controller itself, so no parent view is looked up.
                         // The number text brings its own line break.
                         ZVShareController::controller()->showShareActionSheetMessageNaviController(
                             std::string("张伟"), "139 0000 1111\n", AppContext::get().navigationController());
                         sim.advance(1);
                         return true;
                     }});
    shots.push_back(
        {"pay-download", "The offer to download Alipay", false, false, [](phonesim::Simulator& sim, std::string* e) {
             // True is taken to mean that the offer is up. On false there is no dialog to picture,
             // so the shot fails.
             if (!AlipayUtil::checkAndInstallAlipayWithName("张伟")) {
                 if (e) *e = "Alipay counts as installed";
                 return false;
             }
             sim.advance(1);
             return true;
         }});
    shots.push_back({"pay-confirm", "The confirmation before an Alipay transfer", false, false,
                     [](phonesim::Simulator& sim, std::string*) {
                         // Nothing here answers the confirmation, so it stays up for the picture.
                         AlipayUtil::jumpToAlipayWithAlipayPhoneNumberName("13900001111", "张伟");
                         sim.advance(1);
                         return true;
                     }});
}

}  // namespace gallery
