#pragma once
// The carrier page: the three Chinese carriers; a tap hands the carrier to the callback
// and closes the page. Main thread.
#include <functional>
#include <memory>
#include <string>

#include "app/uikit/pages/FennickViewController.h"

class FeatureGuideSelectCarrierView;

class FeatureGuideSelectCarrierViewController : public FennickViewController {
public:
    using SelectRowBlock = std::function<void(const std::string& carrier)>;

    FeatureGuideSelectCarrierViewController();
    std::string className() const override { return "FeatureGuideSelectCarrierViewController"; }
    void viewDidLoad() override;
    void gotoBack() override;

    void setSelectRowBlock(SelectRowBlock block) { selectRowBlock_ = std::move(block); }
    const std::shared_ptr<FeatureGuideSelectCarrierView>& carrierList() const { return carrierList_; }

private:
    SelectRowBlock selectRowBlock_;
    std::shared_ptr<FeatureGuideSelectCarrierView> carrierList_;
};
