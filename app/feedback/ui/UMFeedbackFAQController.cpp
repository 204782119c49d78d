#include "app/feedback/ui/UMFeedbackFAQController.h"

#include "app/feedback/ui/FeedbackSkin.h"
#include "app/feedback/ui/UMFeedbackController.h"
#include "app/foundation/AppConfiguration.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/uikit/FunctionUtility.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/controls/HeaderBar.h"
#include "app/uikit/controls/ZVHeaderButton.h"
#include "app/uikit/skin/SkinHandler.h"
#include "app/uikit/skin/WithSkin.h"
#include "app/web/ui/CommonWebView.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ReviewExemptions.h"

namespace {

const char* const kTopics[][2] = {{"voip", "umeng_feedback_title_voip"},
                                  {"call", "umeng_feedback_title_call"},
                                  {"block", "umeng_feedback_title_block"},
                                  {"systemDialer", "umeng_feedback_title_systemDialer"},
                                  {"yellowPage", "umeng_feedback_title_yellow_page"},
                                  {"others", "umeng_feedback_title_others"}};

// A 15-point fade from clear to the page's grey, above the bottom button.
class FadeView : public platform::View {
public:
    using View::View;
    std::string className() const override { return "FeedbackFadeView"; }
    void drawRect(const platform::Rect&) override {
        auto* ctx = platform::GraphicsContext::current();
        if (!ctx) return;
        const platform::Rect b = bounds();
        const double g = 0.968627;
        ctx->fillLinearGradient(b, {0, 0}, {0, b.size.height}, platform::Color::rgba(g, g, g, 0),
                                platform::Color::rgba(g, g, g, 1));
    }
};

void setY(platform::View& view, double y) {
    auto f = view.frame();
    f.origin.y = y;
    view.setFrame(f);
}

}  // namespace

std::string UMFeedbackFAQController::faqUrl() { return AppConfiguration::feedbackFaqHost() + kFaqPath; }

UMFeedbackFAQController::~UMFeedbackFAQController() {
    if (pelhamWebView_ && pelhamWebView_->web_view()) pelhamWebView_->web_view()->setDelegate(nullptr);
    if (isViewLoaded()) SkinHandler::removeRecursively(SkinHost(view()));
}

void UMFeedbackFAQController::loadView() {
    setView(std::make_shared<platform::View>(
        platform::Rect{0, 0, screenWidth(), applicationFrameHeight() + headerBarTopOffset()}));
}

void UMFeedbackFAQController::viewDidLoad() {
    FennickViewController::viewDidLoad();
    isFirstLoad_ = true;
    urlString_ = faqUrl();
    titleString_ = platform::L("Feedback");
    for (const auto& topic : kTopics) {
        titleHintArray_.push_back(topic[0]);
        urlTitleArray_.push_back(platform::L(topic[1]));
    }
    const double sw = screenWidth(), sh = screenHeight();
    const double top = headerBarTopOffset(), header = headerBarHeight();
    auto root = view();
    root->setBackgroundColor(FeedbackSkin::color("umeng_feedback_faq_background_color"));
    std::weak_ptr<UMFeedbackFAQController> weak = std::static_pointer_cast<UMFeedbackFAQController>(shared_from_this());

    PageHeaderParts headerParts;
    headerParts.title = platform::L("Feedback");
    headerParts.titleWidth = 198;
    headerParts.titleFontSize = 19;
    headerParts.onBack = [weak] {
        if (auto self = weak.lock()) self->gotoBack();
    };
    headerParts.buttons = {{.frame = {sw - 50, 0, 50, 45},
                            .title = "E",
                            .style = "umeng_feedback_faq_righticon_style",
                            .action =
                                [weak] {
                                    if (auto self = weak.lock()) self->askQuestion();
                                },
                            .fontSize = 24,
                            .fontName = "iPhoneIcon3"}};
    rightIcon_ = installHeader(headerParts).buttons.at(0);
    hintLabel_ = std::make_shared<platform::Label>(platform::Rect{sw - 22, top + 8, 16, 16});
    hintLabel_->setTextAlignment(platform::TextAlignment::Center);
    hintLabel_->setFont(platform::Font::systemFont(10));
    hintLabel_->setTextColor(FeedbackSkin::color("zv_color_white"));
    hintLabel_->setBackgroundColor(FeedbackSkin::color("zv_color_red_500"));
    hintLabel_->setClipsToBounds(true);
    hintLabel_->setCornerRadius(8);
    hintLabel_->setHidden(true);
    platform::ReviewExemptions::exempt(
        hintLabel_, platform::kReviewOverlay,
        "the design puts the 16-point zv_color_red_500 unread badge at (W - 22, top + 8), "
        "on the header icon's corner");
    headerBar()->addSubview(hintLabel_);

    pelhamWebView_ = CommonWebView::initWithFrameAndIfPelham({0, header, sw, sh - header + top - 20}, false);
    pelhamWebView_->webArea()->setBackgroundColor(FeedbackSkin::color("umeng_feedback_faq_background_color"));
    pelhamWebView_->web_view()->setDelegate(this);
    root->addSubview(pelhamWebView_);

    reportShadow_ = std::make_shared<FadeView>(platform::Rect{0, sh + top - 20, sw, 15});
    reportShadow_->setBackgroundColor(platform::Color::clearColor());
    root->addSubview(reportShadow_);

    reportButton_ = std::make_shared<platform::Button>(platform::Rect{10, sh + top - 35, sw - 20, 54});
    reportButton_->titleLabel()->setFont(platform::Font::systemFont(16));
    reportButton_->setTitle(std::string("我要反馈"), platform::ControlState::Normal);
    reportButton_->setTitleColor(FeedbackSkin::color("umeng_feedback_my_icon_bg_color"),
                                 platform::ControlState::Normal);
    reportButton_->setBackgroundImage(FunctionUtility::imageWithColor(FeedbackSkin::color("zv_color_white")),
                                      platform::ControlState::Normal);
    reportButton_->setBackgroundImage(FunctionUtility::imageWithColor(FeedbackSkin::color("zv_button_highlight_color")),
                                      platform::ControlState::Highlighted);
    reportButton_->setBorderWidth(0.5);
    reportButton_->setBorderColor(FeedbackSkin::color("umeng_feedback_question_layer_color"));
    reportButton_->setHidden(true);
    reportButton_->addAction(
        [weak](platform::Control&, const platform::Event*) {
            if (auto self = weak.lock()) self->askQuestion();
        },
        platform::ControlEvents::TouchUpInside);
    root->addSubview(reportButton_);

    loadUrlWithTitle(urlString_, titleString_);
}

void UMFeedbackFAQController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    refreshHintLabel();
}

void UMFeedbackFAQController::loadUrlWithTitle(const std::string& url, const std::string& title) {
    pelhamWebView_->setUrl_string(url);
    setHeaderTitle(title);
    refreshView();
    pelhamWebView_->loadURL();
}

void UMFeedbackFAQController::refreshHintLabel() {
    if (!hintLabel_) return;
    const int32_t n = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kUmfeedbackMessageCount);
    const bool unread = n >= 1;
    hintLabel_->setHidden(!unread);
    rightIcon_->setHidden(!unread);
    if (!unread) return;
    hintLabel_->setFont(platform::Font::systemFont(n > 9 ? 10 : 12));
    hintLabel_->setText(std::to_string(n));
}

void UMFeedbackFAQController::refreshView() {
    refreshHintLabel();
    const double sw = screenWidth(), sh = screenHeight();
    const double top = headerBarTopOffset(), header = headerBarHeight();
    auto web = pelhamWebView_;
    auto button = reportButton_;
    auto shadow = reportShadow_;
    auto resize = [&](double height) {
        auto f = web->frame();
        f.size = {sw, height};
        web->setFrame(f);
        web->webArea()->setFrame({0, 0, sw, height});
    };
    if (titleString_ != platform::L("Feedback")) {
        shadow->setHidden(false);
        button->setHidden(false);
        resize(sh - header - 79 + top - 20);
        platform::View::animateWithDuration(0.5, [button, shadow, sh, top] {
            setY(*button, sh - 69 + top - 20);
            setY(*shadow, sh - 94 + top - 20);
        });
        web->setNeedsDisplay();
        return;
    }
    if (isFirstLoad_) return;
    resize(sh - header + top - 20);
    platform::View::animateWithDuration(
        0.5,
        [button, shadow, sh, top] {
            setY(*button, sh + 94 + top - 20);
            setY(*shadow, sh + 69 + top - 20);
        },
        [button, shadow](bool) {
            button->setHidden(true);
            shadow->setHidden(true);
        });
    web->setNeedsDisplay();
}

std::string UMFeedbackFAQController::getTitleFromUrl(const std::string& url) const {
    const auto at = url.find("title=");
    if (at != std::string::npos) {
        const std::string topic = url.substr(at + 6);
        for (size_t i = 0; i < titleHintArray_.size() && i < urlTitleArray_.size(); ++i)
            if (titleHintArray_[i] == topic) return urlTitleArray_[i];
    }
    return platform::L("Feedback");
}

bool UMFeedbackFAQController::webViewShouldStartLoad(platform::WebView&, const platform::URLRequest& request,
                                                     platform::NavigationType, bool mainFrame) {
    if (mainFrame) {
        pelhamWebView_->setUrl_string(request.url);
        titleString_ = getTitleFromUrl(request.url);
    }
    return true;
}

void UMFeedbackFAQController::webViewDidStartLoad(platform::WebView&) {
    if (pelhamWebView_->needLoad()) {
        pelhamWebView_->showLoading();
        pelhamWebView_->setNeedLoad(false);
    }
}

void UMFeedbackFAQController::webViewDidFinishLoad(platform::WebView&) {
    if (!isFirstLoad_) refreshView();
    isFirstLoad_ = false;
    if (!pelhamWebView_->hasLoaded()) {
        pelhamWebView_->setHasLoaded(true);
        pelhamWebView_->showPage();
    }
}

void UMFeedbackFAQController::webViewDidFailLoad(platform::WebView&, const platform::WebError& error) {
    pelhamWebView_->setHasLoaded(false);
    // A cancelled load (another load took its place) is no failure.
    if (error.kind == platform::WebError::Kind::Cancelled || error.code == platform::WebError::kCancelledCode ||
        error.code == -platform::WebError::kCancelledCode)
        return;
    pelhamWebView_->showReload();
}

void UMFeedbackFAQController::gotoBack() {
    auto web = pelhamWebView_ ? pelhamWebView_->web_view() : nullptr;
    if (web && web->canGoBack()) {
        web->goBack();
        if (!web->canGoBack()) {
            titleString_ = platform::L("Feedback");
            refreshView();
        }
        return;
    }
    if (auto nav = navigationController()) nav->popViewController(true);
}

void UMFeedbackFAQController::askQuestion() {
    if (auto nav = navigationController()) nav->pushViewController(std::make_shared<UMFeedbackController>(), true);
}
