#pragma once
// The free-call settings page of a logged-in user: the remaining minutes in the balance
// wave header, the minutes expiring at the month's end (a strip shown only while there are
// any), a bar with the guide and the invitation of friends, and six rows: free calls on or
// off, answering over cellular data, the same while roaming, automatic call-back, earning
// minutes and redeeming an invitation code. The header bar floats above it all with the
// back button and the bonus-history button, whose dot tells of new bonus events.
//
// Switching a row stores the setting through the settings record, which starts or stops
// the free-call engine; the page only moves its rows. The balance comes from the account
// store: the page asks it for a refresh and shows the minutes it stored. Main thread.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/account/ui/topsection/VoipTopSectionHeaderBar.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/ui/GestureRecognizer.h"
#include "app/uikit/pages/FennickViewController.h"

namespace platform {
class Button;
class Label;
class ScrollView;
class View;
}  // namespace platform
class UserSettingHighlightTip;
class WaveTopSectionView;

class EditVoipViewController : public FennickViewController,
                               public VoipTopSectionHeaderBarProtocol,
                               public platform::GestureRecognizerDelegate {
public:
    EditVoipViewController() : FennickViewController(PageView::Own) {}
    static constexpr double kRowHeight = 72;
    static constexpr double kBarHeight = 65;
    static constexpr double kRowsAnimationSeconds = 0.2;

    ~EditVoipViewController() override;

    std::string className() const override { return "EditVoipViewController"; }
    void viewDidLoad() override;

    // The balance refresh: asks the account store; its answer moves the header and the strip.
    void getBalance();
    void waitRemainTime();
    // Replaces the header dot with a new one (the old one detached first).
    void refreshHeaderButton();
    void judgeHeadExtraView();
    void voipDefaultFunc();

    // Rows: made on first use and kept; nil outside 0 to 5.
    std::shared_ptr<platform::View> cellViewWithTag(int tag);
    std::shared_ptr<platform::View> createCellWithmainTextSubTextSettingKey(const std::string& mainText,
                                                                            const std::string& subText,
                                                                            const std::string& settingKey);
    // The row's frame for the stored switches; empty outside 0 to 5.
    platform::Rect cellFrameForTag(int tag) const;
    static platform::Rect generateRectForTagWithVoipStateAndCellDataEnable(int tag, bool on, bool data);
    bool hiddenStateForCellTag(int tag) const;
    double heightForSettingsCell() const;
    void displaySettingCells();
    void refreshSettingCells();
    void refreshCellsLayout();
    void refreshCellsHiddenState();
    void pressVoipButton();
    void onCellDataStatePressed();
    void adjustFrontView();

    void leftButtonAction();
    void rightButtonAction();
    void earnMoreMinutes();
    void showInvitationCodeView();

    // VoipTopSectionHeaderBarProtocol.
    void gotoBack() override;
    void headerButtonAction() override;

    // The guide page's finish-load step: a title naming the newcomer guide marks it read.
    static void noteGuideTitle(const std::optional<std::string>& title);
    static std::string guidePageUrl();
    static std::string earnMinutesPageUrl();

    const std::shared_ptr<platform::ScrollView>& frontView() const { return frontView_; }
    const std::shared_ptr<VoipTopSectionHeaderBar>& headBar() const { return headBar_; }
    const std::shared_ptr<platform::Label>& extraLabel() const { return extraLabel_; }
    const std::shared_ptr<platform::View>& extraRectLayout() const { return extraRectLayout_; }
    const std::shared_ptr<platform::View>& settingRectLayout() const { return settingRectLayout_; }
    const std::shared_ptr<platform::Button>& headerButton() const { return headerButton_; }
    const std::shared_ptr<UserSettingHighlightTip>& tip() const { return tipForSuperDial_; }
    const std::shared_ptr<WaveTopSectionView>& topSectionView() const { return topSectionView_; }
    const std::shared_ptr<platform::View>& buttonView() const { return buttonView_; }
    const std::shared_ptr<platform::Button>& guideButton() const { return guideButton_; }
    const std::shared_ptr<platform::Button>& inviteButton() const { return inviteButton_; }
    double heightExceptSettings() const { return heightExceptSettings_; }

private:
    void buildBar(double y);
    void accountChanged(const platform::Notification& note);
    void attachTip();
    // The cell of a switch row (its subview of tag 1).
    std::shared_ptr<class SwitchSettingCellView> switchCell(int tag);
    void animateRows(int tag, bool shown, bool data, bool reevaluateScroll);

    std::shared_ptr<platform::ScrollView> frontView_;
    std::shared_ptr<VoipTopSectionHeaderBar> headBar_;
    std::shared_ptr<platform::Label> extraLabel_;
    std::shared_ptr<platform::View> extraRectLayout_, settingRectLayout_;
    std::shared_ptr<platform::Button> headerButton_;
    std::shared_ptr<UserSettingHighlightTip> tipForSuperDial_;
    std::shared_ptr<WaveTopSectionView> topSectionView_;
    std::shared_ptr<platform::View> buttonView_;
    std::shared_ptr<platform::Button> guideButton_, inviteButton_;
    std::map<int, std::shared_ptr<platform::View>> cells_;
    // The switch rows' items (their cells hold them weakly).
    std::map<int, std::shared_ptr<class SwitchSettingItemModel>> items_;
    double heightExceptSettings_ = 0;
    std::optional<platform::NotificationCenter::Token> accountObserver_;
};
