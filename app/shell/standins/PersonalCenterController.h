#pragma once
// Stand-in until app/account: the personal centre with its operation sections.
// The personal-centre page, least form: the head for the account state (its back button
// pops the page) with the market icon under it, on the skin's background; no sections.
#include <memory>

#include "app/account/centre/HeadViewMarketIcon.h"
#include "app/account/centre/PCHeadViewDelegate.h"
#include "app/uikit/pages/FennickViewController.h"

class HeadViewFactory;
class MarketViewFactory;

class PersonalCenterController : public FennickViewController,
                                 public PCHeadViewDelegate,
                                 public HeadViewMarketDelegate {
public:
    PersonalCenterController();
    ~PersonalCenterController() override;
    std::string className() const override { return "PersonalCenterController"; }

    void viewDidLoad() override;
    // A changed account state brings the head of the new state (and the market icon again);
    // otherwise the head's figures are refreshed.
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void goBack() override { gotoBack(); }
    // The market activity's page comes with the page; the tap only records itself.
    void jumpToMarketAction() override { ++marketJumps_; }
    int marketJumps() const { return marketJumps_; }

private:
    void buildHead();

    std::unique_ptr<HeadViewFactory> heads_;
    std::unique_ptr<MarketViewFactory> market_;
    int marketJumps_ = 0;
    std::shared_ptr<platform::View> head_, marketIcon_;
};
