/*
 * Tells Navigator how to turn route values into pages. A registration gives a maker and, for most
 * routes, a test that recognises the page; some add a function that applies a route to an existing
 * page, and the root page also one that reads its route back. Installing builds no page: the
 * lambdas capture nothing and take what they need from the route or from shared objects when they
 * run. The contact page differs, as its own manager opens it.
 */
#include "app/shell/ShellRoutes.h"

#include "app/account/ui/centre/PersonalCenterController.h"
#include "app/account/ui/login/LoginGuideViewController.h"
#include "app/account/ui/login/LoginPages.h"
#include "app/account/ui/login/LoginPassViewController.h"
#include "app/calling/ui/hangup/CallViewController.h"
#include "app/calling/ui/hangup/CallbackWizardViewController.h"
#include "app/calling/ui/hangup/HangupController.h"
#include "app/contactlist/ui/GroupSelector.h"
#include "app/contactpage/ui/ContactInfoManager.h"
#include "app/dialer/PhonePadModel.h"
#include "app/feedback/ui/UMFeedbackController.h"
#include "app/feedback/ui/UMFeedbackFAQController.h"
#include "app/gesture/ui/pages/GestureActionPickerViewController.h"
#include "app/gesture/ui/pages/GestureEditViewController.h"
#include "app/gesture/ui/pages/GestureSettingsViewController.h"
#include "app/rewards/ui/stream/FlowEditViewController.h"
#include "app/serviceaccounts/ui/PublicNumberListController.h"
#include "app/settings/SettingsCreator.h"
#include "app/settings/ui/DefaultSettingViewController.h"
#include "app/settings/ui/assistant/SmartDailViewController.h"
#include "app/settings/ui/freecall/EditVoipViewController.h"
#include "app/shell/push/WebPageMakers.h"
#include "app/shell/root/RootScrollViewController.h"
#include "app/uikit/Navigator.h"
#include "app/uikit/skinpage/SkinSettingViewController.h"
#include "app/web/Tamarack.h"
#include "app/web/ui/CommonWebViewController.h"
#include "app/web/ui/HandlerWebViewController.h"

namespace {

// The pointer form of dynamic_cast gives null on a mismatch instead of throwing. A subclass of P
// also matches, so two routes whose page classes are related would both accept the derived page.
template <class P>
bool isA(const platform::ViewController& page) {
    return dynamic_cast<const P*>(&page) != nullptr;
}

// A route whose page takes nothing from it: a new page of class P.
template <class R, class P>
void plainPage() {
    // The route value is ignored, and there is no function to apply it to an open page. A route
    // that gains a field needs its own registration, or the field is silently dropped.
    Navigator::add<R>([](const R&) { return std::make_shared<P>(); }, isA<P>);
}

}  // namespace

// ShellClients::install runs this first, inside its call_once, so that path registers each route a
// single time.
void ShellRoutes::install() {
    // The root page selects the tab it is handed; asked for the keypad, it selects the dial
    // tab a second time when the keypad stays hidden.
    Navigator::add<route::Root>(
        [](const route::Root&) { return std::make_shared<RootScrollViewController>(); }, isA<RootScrollViewController>,
        [](platform::ViewController& page, const route::Root& r) {
            // The cast is unchecked, so the page handed in must be one that
            // isA<RootScrollViewController> accepts.
            auto& root = static_cast<RootScrollViewController&>(page);
            // A negative tab leaves the page as it is, and a keypad request is then ignored too:
            // tab -1 with keypad set selects nothing.
            if (r.tab < 0) return;
            root.selectTabIndex(r.tab);
            // The flag is read after the first selection, so if that selection already brought the
            // keypad up, the tab is not selected again.
            if (r.keypad && !PhonePadModel::getSharedPhonePadModel()->phonepad_show()) root.selectTabIndex(r.tab);
        },
        [](platform::ViewController& page) -> PageRoute {
            // Takes the index from the page as it is now, so a tab change since opening is
            // reflected. ShellLaunchNotices compares a root route's tab with kDialTab to decide
            // whether notices may show.
            return route::Root{static_cast<RootScrollViewController&>(page).getSelectedControllerIndex()};
        });
    // The contact page's manager opens it over the contact page open before.
    Navigator::addOpener<route::ContactPage>([](const route::ContactPage& r) {
        // A positive person ID wins over a number: ID 42 with a number set opens person 42, while
        // ID 0 looks up the number. With neither, the manager is given an empty number.
        if (r.personID > 0)
            ContactInfoManager::instance()->showContactInfoByPersonId(r.personID);
        else
            ContactInfoManager::instance()->showContactInfoByPhoneNumber(r.number.value_or(""));
        // Returned on both branches, so it does not tell whether the manager found a contact.
        return true;
    });
    // LoginPages both makes and recognises these pages, so the choice of page class stays there.
    Navigator::add<route::Login>(
        [](const route::Login& r) { return LoginPages::makeLoginPage(r.preInfo, r.net, r.ui); },
        &LoginPages::isLoginPage,
        [](platform::ViewController& page, const route::Login& r) {
            // An absent number leaves the page's current one untouched. The route's other fields
            // count only when the page is made.
            if (r.registerNumber) LoginPages::setRegisterNumber(page, *r.registerNumber);
        });
    // The return type is spelled out because the branches return nullptr and a page pointer, which
    // deduction would reject as two types. All page types share one controller class, so the page
    // test cannot tell one settings page from another.
    Navigator::add<route::Settings>(
        [](const route::Settings& r) -> Navigator::Page {
            auto model = SettingsCreator::creator()->modelForPage(r.pageType);
            // A page type without a model yields no page.
            if (!model) return nullptr;
            return DefaultSettingViewController::controllerWithPageModel(model);
        },
        isA<DefaultSettingViewController>);
    plainPage<route::FeedbackFaq, UMFeedbackFAQController>();
    plainPage<route::Feedback, UMFeedbackController>();
    plainPage<route::GestureSettings, GestureSettingsViewController>();
    plainPage<route::DialAssistant, SmartDailViewController>();
    plainPage<route::LoginPass, LoginPassViewController>();
    plainPage<route::PersonalCenter, PersonalCenterController>();
    plainPage<route::ServiceAccounts, PublicNumberListController>();
    plainPage<route::SkinSettings, SkinSettingViewController>();
    // Handed their route anew (new bonus events), the free-call settings page and the wallet
    // redraw their header button's mark.
    Navigator::add<route::FreeCallSettings>(
        [](const route::FreeCallSettings&) { return std::make_shared<EditVoipViewController>(); },
        isA<EditVoipViewController>,
        [](platform::ViewController& page, const route::FreeCallSettings&) {
            // The route carries no data; being handed it is the signal. ShellLaunchNotices sends
            // it when minutes changed, and the wallet's when traffic changed.
            static_cast<EditVoipViewController&>(page).refreshHeaderButton();
        });
    Navigator::add<route::Wallet>([](const route::Wallet&) { return std::make_shared<FlowEditViewController>(); },
                                  isA<FlowEditViewController>,
                                  [](platform::ViewController& page, const route::Wallet&) {
                                      static_cast<FlowEditViewController&>(page).refreshHeaderButton();
                                  });
    Navigator::add<route::CallScreen>(
        [](const route::CallScreen& r) -> Navigator::Page {
            return CallViewController::instanceWithNumberAndCallMode(r.number, r.mode);
        },
        isA<CallViewController>);
    Navigator::add<route::AfterCall>(
        [](const route::AfterCall& r) -> Navigator::Page {
            // The model is dereferenced only when present; without one the maker yields no page.
            return r.model ? HangupController::initWithHanupModel(*r.model) : nullptr;
        },
        isA<HangupController>);
    Navigator::add<route::CallbackWizard>(
        [](const route::CallbackWizard& r) -> Navigator::Page {
            return CallbackWizardViewController::instanceWithNumber(r.number);
        },
        isA<CallbackWizardViewController>);
    Navigator::add<route::GestureEditor>(
        [](const route::GestureEditor&) -> Navigator::Page { return GestureEditViewController::initWithGesturePic(); },
        isA<GestureEditViewController>);
    Navigator::add<route::GestureActionPicker>(
        [](const route::GestureActionPicker& r) -> Navigator::Page {
            return GestureActionPickerViewController::initWithPersonID(r.personID);
        },
        isA<GestureActionPickerViewController>);
    Navigator::add<route::Browser>(
        [](const route::Browser& r) -> Navigator::Page {
            return HandlerWebViewController::make(r.url, r.title, r.scriptBridge);
        },
        isA<HandlerWebViewController>);
    Navigator::add<route::WebPage>(
        [](const route::WebPage& r) -> Navigator::Page {
            // Both values are set before the page is returned, so Navigator receives it already
            // filled in.
            auto page = std::make_shared<CommonWebViewController>();
            page->setUrl_string(r.url);
            page->setHeader_title(r.title);
            return page;
        },
        isA<CommonWebViewController>);
    Navigator::add<route::LoginGuide>([](const route::LoginGuide&) { return LoginPages::makeGuidePage(); },
                                      isA<LoginGuideViewController>);
    // Registered with a maker alone, as are the coupon and presentation pages below: no page test
    // is given for them.
    Navigator::add<route::MarketPage>(
        [](const route::MarketPage& r) { return WebPageMakers::makeMarketPage(r.url, r.title); });
    Navigator::add<route::CouponPage>(
        [](const route::CouponPage& r) { return WebPageMakers::makeCouponPage(r.url, r.title); });
    // The presentation library's page: page commands only for trusted pages.
    Navigator::add<route::PresentationWeb>([](const route::PresentationWeb& r) {
        // Trust is judged from the route's URL while the page is being made, and the answer is
        // passed in as a fixed argument.
        return WebPageMakers::makeWebPage(r.url, r.title, Tamarack::isTrustedPage(r.url), true);
    });
    // Nothing applies a route to an open selector, so a different delegate or set of rows needs a
    // newly made one.
    Navigator::add<route::GroupSelector>(
        [](const route::GroupSelector& r) -> Navigator::Page {
            return GroupSelector::make(r.personId, r.delegate, r.rows);
        },
        isA<GroupSelector>);
}
