#pragma once
// Chooses the personal centre's head for the account state, makes each kind once and
// keeps it, feeds it the minutes and the data-traffic balance, and forwards the page's
// scroll offset to it. Types: 0 never logged in (NewerHeadView), 1 logged out after a
// login (LogoutHeadView), 2 logged in without a data-traffic balance to show
// (JustMinutesHeadView), 3 with one (MinutesAndFlowHeadView). Main thread only.
#include <cstdint>
#include <memory>

class AbsHeadView;
class JustMinutesHeadView;
class LogoutHeadView;
class MinutesAndFlowHeadView;
class NewerHeadView;
class PCHeadViewDelegate;

class HeadViewFactory {
public:
    // The type for the account state now (from ZUVI_USER_HAS_LOGIN, VOIP_FIRST_LOGINED,
    // FLOW_BONUS and FLOW_TRAFFIC_NEW).
    static int32_t getCurrentViewIndex();

    // The head of the current type: kept from before (its photo set again) or made now;
    // fed, reset to its unshrunk state and given the delegate.
    std::shared_ptr<AbsHeadView> getPersonalCenterHeadViewWithDelegate(std::weak_ptr<PCHeadViewDelegate> delegate);
    bool needToChangeHeadView() const { return getCurrentViewIndex() != currentViewType_; }
    // Feeds the current head again from the user defaults.
    void updateRegisterHeadView();
    std::shared_ptr<AbsHeadView> getLastHeadView() const { return headView_; }
    double doShrunkWithYOffset(double yOffset);
    void setPCHeadViewDelegate(std::weak_ptr<PCHeadViewDelegate> delegate);
    int32_t currentViewType() const { return currentViewType_; }

private:
    void feed(int32_t type);

    int32_t currentViewType_ = -1;
    std::shared_ptr<AbsHeadView> headView_;
    std::shared_ptr<NewerHeadView> newerHeadView_;
    std::shared_ptr<LogoutHeadView> logoutHeadView_;
    std::shared_ptr<JustMinutesHeadView> justMinutesHeadView_;
    std::shared_ptr<MinutesAndFlowHeadView> minutesAndFlowHeadView_;
};
