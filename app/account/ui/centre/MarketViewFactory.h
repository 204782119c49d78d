#pragma once
// Builds the personal centre's market icon from the presentation library's market toast,
// keeps the icon it built last, and starts or stops its animations for the page. Every
// build reports the toast shown. Main thread only.
#include <memory>

class HeadViewMarketDelegate;
class HeadViewMarketIcon;

class MarketViewFactory {
public:
    // A new icon (kept) or none without a market toast: the package form when the toast's
    // package is installed or can be, the plain form (breathing at once) otherwise; with
    // the line while the user is logged in.
    std::shared_ptr<HeadViewMarketIcon> getPersonalCenterMarketViewWithDelegate(
        std::weak_ptr<HeadViewMarketDelegate> delegate);
    std::shared_ptr<HeadViewMarketIcon> getCurrentMarketView() const { return marketView_; }
    void stopBreathingIfNeed();
    void startFirstInAnimation();

private:
    std::shared_ptr<HeadViewMarketIcon> marketView_;
};
