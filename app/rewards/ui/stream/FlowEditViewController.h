#pragma once
// The data-traffic wallet: the balance in MB in the water-wave header, two lines on the
// rules, and three rows: earn more (the activity-centre page), get traffic (the wallet web
// page, where extraction starts; enabled once the first refresh has ended) and help (the
// help dialog, which also opens by itself on the first visit of an installation). The
// header bar's history button opens the data-traffic history and carries a dot while new
// history entries are unseen.
//
// Every appearance refreshes the balance on the service-request queue; the answer is
// applied on the main queue (the queued work keeps the page until then). Main thread.
#include <memory>
#include <string>

#include "app/account/ui/topsection/VoipTopSectionHeaderBar.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"
#include "app/uikit/pages/FennickViewController.h"

namespace platform {
class Button;
class Label;
}  // namespace platform
class UserSettingHighlightTip;
class WaveTopSectionView;

// A scroll view that hands the start of a touch to its next responder instead of taking it.
class VoipScrollView : public platform::ScrollView {
public:
    using ScrollView::ScrollView;
    std::string className() const override { return "VoipScrollView"; }
    void touchesBegan(const platform::TouchList& touches, const platform::Event& event) override;
};

// The help dialog: how the traffic is used and earned, a link to the activity hall and a
// close button. Shown through DialogUtil.
class FlowEditDialog : public platform::View {
public:
    static std::shared_ptr<FlowEditDialog> init();
    using View::View;
    std::string className() const override { return "FlowEditDialog"; }

    // A paragraph: grey, font 13, as high as its text at the content width plus 6.
    static std::shared_ptr<platform::Label> getLabelWithString(const std::string& text, double width);
    // The activity hall: the login made for the market page, the market guide point cleared.
    void gotoMarket();
    // Fades out and leaves; the dim layer goes with DIALOG_DISMISS.
    void close();

    const std::shared_ptr<platform::Button>& marketButton() const { return marketButton_; }
    const std::shared_ptr<platform::Button>& closeButton() const { return closeButton_; }

private:
    void build();
    std::shared_ptr<platform::Button> marketButton_, closeButton_;
};

class FlowEditViewController : public FennickViewController, public VoipTopSectionHeaderBarProtocol {
public:
    FlowEditViewController() : FennickViewController(PageView::Own) {}
    static constexpr double kRowHeight = 72;
    static constexpr int kMaxValue = 100;

    std::string className() const override { return "FlowEditViewController"; }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The balance refresh; refreshController does the same.
    void getFlowNumber();
    void refreshController() { getFlowNumber(); }
    // Replaces the history button's dot with a new one (after new history entries).
    void refreshHeaderButton();
    void voipDefaultFunc();

    void earnMoreFlow();
    void getFlow();
    void help();

    void gotoBack() override;
    void headerButtonAction() override;

    // The wallet web page and the activity-centre page.
    static std::string walletPageUrl();
    static std::string activityPageUrl();

    const std::shared_ptr<VoipScrollView>& frontView() const { return frontView_; }
    const std::shared_ptr<VoipTopSectionHeaderBar>& headBar() const { return headBar_; }
    const std::shared_ptr<platform::Button>& headerButton() const { return headerButton_; }
    const std::shared_ptr<UserSettingHighlightTip>& tip() const { return tipForSuperDial_; }
    const std::shared_ptr<WaveTopSectionView>& topSectionView() const { return topSectionView_; }
    const std::shared_ptr<platform::Button>& earnMoreButton() const { return earnMoreButton_; }
    const std::shared_ptr<platform::Button>& flowStreamButton() const { return flowStreamButton_; }
    const std::shared_ptr<platform::Button>& helpButton() const { return helpButton_; }
    int lastFlow() const { return lastFlow_; }

private:
    void attachTip();
    std::shared_ptr<platform::Button> addRow(double y, const std::string& title, const std::string& description,
                                             void (FlowEditViewController::*action)());

    std::shared_ptr<VoipScrollView> frontView_;
    std::shared_ptr<VoipTopSectionHeaderBar> headBar_;
    std::shared_ptr<UserSettingHighlightTip> tipForSuperDial_;
    std::shared_ptr<platform::Button> headerButton_;
    std::shared_ptr<WaveTopSectionView> topSectionView_;
    std::shared_ptr<platform::Button> earnMoreButton_, flowStreamButton_, helpButton_;
    int lastFlow_ = 0;
};
