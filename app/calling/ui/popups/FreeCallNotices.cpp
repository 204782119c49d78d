/*
 * Builds two modal notice boards in code and keeps a persistent list of notices that are each
 * shown once. The boards are made by create(), which constructs the view and then fills it, and
 * their buttons take them off the screen through popups::leave(). ShowAlertViewManager loads its
 * list from user defaults when first used and writes the whole list back after each change.
 * Showing a notice also removes it, so it does not return after a restart.
 */
#include "app/calling/ui/popups/FreeCallNotices.h"

#include <algorithm>
#include <cstdlib>

#include "app/uikit/Navigator.h"
#include "app/calling/ui/popups/PopupLooks.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/uikit/DefaultUIAlertViewHandler.h"
#include "app/uikit/AppContext.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "app/uikit/ScreenMetrics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

namespace {

std::shared_ptr<platform::Label> paragraph(const platform::Rect& frame, const std::string& text, int lines,
                                           const platform::Font& font, const platform::Color& color) {
    auto label = std::make_shared<platform::Label>(frame);
    label->setText(text);
    label->setNumberOfLines(lines);
    label->setFont(font);
    label->setTextColor(color);
    label->setBackgroundColor(std::nullopt);
    return label;
}

}  // namespace

VoipCallAlertView::VoipCallAlertView(const platform::Rect& frame) : platform::View(frame) {}

std::shared_ptr<VoipCallAlertView> VoipCallAlertView::create(const platform::Rect& frame) {
    // The constructor only sets the frame, so a view made without build() would stay empty.
    auto view = std::make_shared<VoipCallAlertView>(frame);
    view->build();
    return view;
}

void VoipCallAlertView::build() {
    const double W = frame().size.width, H = frame().size.height;
    setBackgroundColor(platform::Color::rgba(0, 0, 0, 0.7));
    // The 180-point board is placed as if it were 240 high, so it sits 30 points above the centre:
    // a 480-point frame gives y = 120 and a board centre at 210 instead of 240.
    auto board = std::make_shared<platform::View>(platform::Rect{(W - 260) / 2, (H - 240) / 2, 260, 180});
    board->setBackgroundColor(platform::Color::whiteColor());
    board->setCornerRadius(5);
    board->setClipsToBounds(true);
    addSubview(board);
    board->addSubview(paragraph({20, 20, 220, 90}, popups::text("voip_use_callback_alert_word1"), 5,
                                platform::Font::systemFont(16), platform::Color::blackColor()));
    // The line is as wide as the whole view, and the board's clipping cuts it to 260 points.
    auto line = std::make_shared<platform::View>(platform::Rect{0, 130, W, 1});
    line->setBackgroundColor(popups::skinColor("voip_line_color"));
    board->addSubview(line);
    auto button = std::make_shared<platform::Button>(platform::Rect{0, 130, 260, 50});
    button->setTitle(popups::text("voip_know_callback"), platform::ControlState::Normal);
    button->setTitleColor(popups::skinColor("voip_callalert_button_normal_color"), platform::ControlState::Normal);
    button->titleLabel()->setFont(platform::Font::systemFont(16));
    // The action holds a plain pointer because the view owns the board and the board owns the
    // button. A shared pointer here would close a cycle and keep the view alive after it has left
    // the screen.
    button->addAction([this](platform::Control&, const platform::Event*) { onClickSureButton(); },
                      platform::ControlEvents::TouchUpInside);
    board->addSubview(button);
}

void VoipCallAlertView::onClickSureButton() { popups::leave(*this); }

VoipCallbackRemindView::VoipCallbackRemindView(const platform::Rect& frame) : platform::View(frame) {}

std::shared_ptr<VoipCallbackRemindView> VoipCallbackRemindView::create(const platform::Rect& frame) {
    auto view = std::make_shared<VoipCallbackRemindView>(frame);
    view->build();
    return view;
}

void VoipCallbackRemindView::build() {
    const auto frame = this->frame();
    // Sizes are designed for a screen 320 points wide and grow with it: at 375 points r is about
    // 1.17 and the board is about 328 points wide. The 28-point side margins of the two paragraphs
    // are not scaled.
    const double r = screenWidth() / 320.0;
    setBackgroundColor(platform::Color::rgba(0, 0, 0, 0.7));
    const double bw = 280 * r, bh = 300 * r;
    auto board = std::make_shared<platform::View>(
        platform::Rect{(frame.size.width - bw) / 2, (frame.size.height - bh) / 2, bw, bh});
    board->setBackgroundColor(platform::Color::whiteColor());
    addSubview(board);
    auto close = std::make_shared<platform::Button>(platform::Rect{bw - 40 * r, 0, 40 * r, 40 * r});
    close->setImage(ZVDialerResourceManager::getImage("contact_search_close@2x.png"), platform::ControlState::Normal);
    close->addAction([this](platform::Control&, const platform::Event*) { removeBoard(); },
                     platform::ControlEvents::TouchUpInside);
    board->addSubview(close);
    // If the named bold font cannot be found, the bold system font of the same size takes its
    // place.
    auto title = paragraph(
        {0, 40 * r, bw, 20 * r}, popups::text("voip_remind_view_title"), 1,
        platform::Font::fontWithName("Helvetica-Bold", 16 * r).value_or(platform::Font::boldSystemFont(16 * r)),
        platform::Color::blackColor());
    title->setTextAlignment(platform::TextAlignment::Center);
    board->addSubview(title);
    const auto color = popups::skinColor("voip_mainLabel_text_color");
    board->addSubview(paragraph({28, 80 * r, bw - 56, 70 * r}, popups::text("voip_remind_view_label1"), 3,
                                platform::Font::systemFont(16 * r), color));
    board->addSubview(paragraph({28, 160 * r, bw - 56, 90 * r}, popups::text("voip_remind_view_label3"), 4,
                                platform::Font::systemFont(16 * r), color));
}

void VoipCallbackRemindView::removeBoard() { popups::leave(*this); }

// ---- one-time notices ----

namespace {

// The page "see detail" opens for a type: the free-call settings page for 1, the wallet page
// for 2.
const std::map<int32_t, PageRoute>& detailPages() {
    // Built on the first call and never deleted, so the returned reference stays valid even while
    // static objects are destroyed at exit.
    static const auto* pages = new std::map<int32_t, PageRoute>{
        {1, route::FreeCallSettings{}},
        {2, route::Wallet{}},
    };
    return *pages;
}

// Created on first use without a lock, which relies on callers staying on the main thread.
ShowAlertViewManager* gManager = nullptr;

std::shared_ptr<platform::NavigationController> activeNavigation() { return AppContext::get().navigationController(); }

}  // namespace

ShowAlertViewManager& ShowAlertViewManager::instance() {
    if (!gManager) gManager = new ShowAlertViewManager();
    return *gManager;
}

void ShowAlertViewManager::resetForTesting() {
    // References obtained earlier from instance() dangle after this. The next instance() call
    // constructs a new manager, which reads the stored list again.
    delete gManager;
    gManager = nullptr;
}

ShowAlertViewManager::ShowAlertViewManager() {
    auto stored = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kVoipShowAlertDic);
    // With no stored list, or an empty one, an empty dictionary is written, so the key exists from
    // then on.
    if (!stored || stored->empty()) {
        store();
        return;
    }
    // Keys are the types in decimal text, such as "2". The list takes the dictionary's iteration
    // order, not the order in which notices were added, and that can change which one counts as
    // last in checkAlertView().
    for (const auto& [type, title] : *stored) {
        auto info = std::make_shared<ShowAlertViewInfo>();
        info->setAlertType(static_cast<int32_t>(std::atol(type.c_str())));
        info->setAlertTitle(title.stringValue());
        infos_.push_back(info);
    }
}

void ShowAlertViewManager::store() {
    platform::Value::Dictionary dict;
    // The type is the key, so two notices of one type would collapse into one here. addInfo()
    // prevents that by removing the older one first.
    for (const auto& info : infos_) dict[std::to_string(info->alertType())] = platform::Value(info->alertTitle());
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kVoipShowAlertDic, dict);
}

void ShowAlertViewManager::addInfo(const std::shared_ptr<ShowAlertViewInfo>& info) {
    if (!info) return;
    // A new notice replaces the old one of its type and moves to the end: types 1, 2 followed by a
    // new 1 become 2, 1. It then counts as the last one added.
    std::erase_if(infos_, [&](const auto& i) { return i->alertType() == info->alertType(); });
    infos_.push_back(info);
    store();
}

void ShowAlertViewManager::removeInfoByType(int32_t type) {
    auto it = std::find_if(infos_.begin(), infos_.end(), [&](const auto& i) { return i->alertType() == type; });
    if (it != infos_.end()) infos_.erase(it);
    store();
}

void ShowAlertViewManager::showAlertView(int32_t type) {
    for (const auto& info : infos_) {
        if (info->alertType() != type) continue;
        DefaultUIAlertViewHandler::showAlertView(info->alertTitle(), std::nullopt, std::nullopt,
                                                 popups::text("show_alert_i_know"), [] {});
        // This erases from the vector being iterated and invalidates both the loop's iterators and
        // info, so the method must return straight after it.
        removeInfoByType(type);
        return;
    }
}

void ShowAlertViewManager::checkAlertView() {
    if (infos_.empty()) return;
    // back() needs a non-empty list, which the check above ensures. chosen is a copy of the shared
    // pointer, so the notice outlives its removal from the list.
    auto chosen = infos_.back();
    for (const auto& info : infos_)
        if (info->alertType() == 2) {
            chosen = info;
            break;
        }
    const int32_t type = chosen->alertType();
    auto page = detailPages().find(type);
    // A notice of another type can still be chosen, for example when the list holds only type 5.
    // It gets no alert but is removed below all the same.
    if ((type == 1 || type == 2) && page != detailPages().end()) {
        auto navigation = activeNavigation();
        auto top = navigation ? navigation->topViewController() : nullptr;
        const PageRoute route = page->second;
        // When the user is already on the notice's page, the alert has just one button, as there
        // is nowhere to go.
        const bool onThatPage = top && Navigator::shows(route.index(), *top);
        if (onThatPage) {
            DefaultUIAlertViewHandler::showAlertView(chosen->alertTitle(), std::nullopt, std::nullopt,
                                                     popups::text("show_alert_i_know"), [] {});
        } else {
            // The alert may stay open for a long time, so it holds the navigation controller
            // weakly. If the controller is gone when the user answers, no page is made or pushed.
            std::weak_ptr<platform::NavigationController> weak = navigation;

            DefaultUIAlertViewHandler::showAlertView(chosen->alertTitle(), std::nullopt,
                                                     popups::text("show_alert_i_know"),
                                                     popups::text("show_alert_see_detail"), [weak, route] {
                                                         auto nav = weak.lock();
                                                         auto page = nav ? Navigator::make(route) : nullptr;
                                                         if (page) nav->pushViewController(page, true);
                                                     });
        }
    }
    // Removal does not wait for an answer: the notice counts as shown once its alert has been
    // requested.
    removeInfoByType(type);
}
