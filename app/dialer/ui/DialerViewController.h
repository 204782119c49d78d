#pragma once
// The dial-pad page: a header (call-log title or the dialled-number field, the personal
// centre and service-account entries, Edit / Done / Clear), the call-log list, the
// dial-search result page and the pad with its two keypads. Every key press, deletion,
// paste, keyboard switch and recognised gesture becomes the input of the shared dial-pad
// model here; the views follow the model's answer (N_CALL_LOG_LIST_CHANGED), never the
// key press. Broadcasts that make the answer stale search the current input again.
// Main thread only; handlers reached from other threads hop there first.
//
// The call-log list's data source, delegate, filter, edit mode and row deletion live in
// DialerViewControllerCallLog.cpp.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/dialer/ui/calllog/CallLogTitleView.h"
#include "app/dialer/ui/operation/LongGestureStatusChangeDelegate.h"
#include "app/dialer/ui/DialerSearchResultViewController.h"
#include "app/account/ui/centre/base/EntranceIcon.h"
#include "app/presentation/ui/PelhamToolBarView.h"
#include "app/dialer/ui/PhoneNumberInputView.h"
#include "app/dialer/ui/PhonePadKeyProtocol.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/TableView.h"
#include "app/uikit/pages/FennickViewController.h"

class BaseContactCell;
class CallAndDeleteBar;
class GestureUnRecognizerBar;
class HeaderBar;
class KeypadView;
class LongGestureController;
class PhonePadModel;
class PublicNumberCenterView;
class UIDialerSearchHintView;
class ZVHeaderButton;
namespace platform {
class TapGestureRecognizer;
struct Notification;
}  // namespace platform

class DialerViewController : public FennickViewController,
                             public PhonePadKeyProtocol,
                             public PhoneNumberInputViewDelegate,
                             public DialerSearchResultViewControllerDelegate,
                             public EntranceIconDelegate,
                             public CalllogTitleClickDelegate,
                             public LongGestureStatusChangeDelegate,
                             public PelhamToolBarViewDelegate,
                             public platform::TableViewDataSource,
                             public platform::TableViewDelegate,
                             public platform::GestureRecognizerDelegate,
                             public platform::ActionSheetDelegate,
                             public platform::AlertViewDelegate {
public:
    static constexpr double kRootTabBarHeight = 50;
    static constexpr double kRowHeight = 56;
    static constexpr double kLongModeRowHeight = 112;
    static constexpr int kFilterSheetTag = 1;

    DialerViewController();
    ~DialerViewController() override;
    std::string className() const override { return "DialerViewController"; }

    // ---- lifecycle ----
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidUnload() override;

    // ---- for the root page ----
    void setParent(const std::shared_ptr<platform::ViewController>& parent);
    std::shared_ptr<platform::ViewController> parent() const { return parent_.lock(); }
    void onClickFilter(int filter);
    void exitEditingMode();
    const std::shared_ptr<LongGestureController>& longGestureController() const { return longGestureController_; }
    const std::shared_ptr<DialerSearchResultViewController>& search_result_viewcontroller() const {
        return search_result_viewcontroller_;
    }

    // ---- keys, bars and the number field ----
    void clickPhonePadKey(const std::string& keyText) override;
    void deleteInputNumer() override;
    void deleteAllInputNumber() override;
    void clickKeyBoardChanged(int keyboard) override;
    void clickPaste() override;
    void onWillChangeGestureRecginzer(const std::string& gestureName) override;
    void pasteClickedInView(PhoneNumberInputView& view) override;
    void loadPhonePad(int keyboard);
    platform::Rect calculatePhonePadFrame() const;
    void willHiddenKeyBoard();
    void restoreKeyBoard();

    // ---- the result page's number actions ----
    void sendMessage() override;
    void addContact() override;
    void addToExistingContact() override;

    // ---- personal centre ----
    void onEntranceClick() override;

    // ---- broadcasts ----
    // Main thread only: the start-up data notice reaches the page there.
    void onInitialDataSearch();
    void onInitialDataCompleted();
    void onNotiSettiingsItemChanged(const platform::Notification& n);
    void onNotiBecomeActive();
    void onCancelCall();
    void phonepad_show();
    void phonepad_hide();
    void updateYPRedHint();
    void doWhenInputChanged(const platform::Notification& n);
    void doWhenCallLogChanged();
    void simMncChanged();
    void doWhenContactChanged();
    void doWhenPersonChanged(const platform::Notification& n);
    void changeSkin();
    void doWhenCallerIDChanged();
    void doWhenHintButtonClick();
    // Searches the model's current input again.
    void searchAgain();

    // ---- header states ----
    void doWhenInputEmpty();
    void doWhenInput();
    void updateEditButtonVisibility();

    // ---- tool bar ----
    // The presentation library's tool-bar toast as a strip under the header, shown while
    // nothing is typed and the application is active; the list moves down to make room.
    void getPelhamToast();
    void getToolbarToast();
    void showPelhamToolBar(const std::shared_ptr<PresentToast>& toast);
    void showInAnimation();
    void closePelhamToolBar() override;
    void onAppEnterBackground();

    // ---- call-log list (DialerViewControllerCallLog.cpp) ----
    bool implements(platform::TableOptional op) const override;
    int numberOfRowsInSection(platform::TableView& table, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& table,
                                                                   platform::IndexPath ip) override;
    double heightForRowAtIndexPath(platform::TableView& table, platform::IndexPath ip) override;
    void didSelectRowAtIndexPath(platform::TableView& table, platform::IndexPath ip) override;
    platform::TableViewCellEditingStyle editingStyleForRowAtIndexPath(platform::TableView& table,
                                                                      platform::IndexPath ip) override;
    void commitEditingStyle(platform::TableView& table, platform::TableViewCellEditingStyle style,
                            platform::IndexPath ip) override;
    void scrollViewWillBeginDragging(platform::ScrollView& scroll) override;
    bool gestureRecognizerShouldReceiveTouch(platform::GestureRecognizer& recognizer,
                                             const platform::Touch& touch) override;
    void tapGestureHandler(platform::GestureRecognizer& recognizer);
    void callLogTitleTabAllClicked() override;
    void callLogTitleTabTypesClicked() override;
    void setType();
    void actionSheetClickedButtonAtIndex(platform::ActionSheet& sheet, int index) override;
    void setSubItemsFrame();
    void editCallLog();
    void clearAllCallLog();
    void alertViewClickedButtonAtIndex(platform::AlertView& alert, int index) override;
    // The Clear button's hidden state changed: long-press mode only outside edit mode.
    void observeClearButtonHidden(bool hidden);
    void enterLongGestureMode() override;
    void exitLongGestureMode() override;
    // The list's home frame (0, headerBarHeight, screenWidth, heightAdaptedToScreen(367)).
    platform::Rect callLogListFrame() const;

    // ---- views and state (read by tests and the root page) ----
    const std::shared_ptr<PhonePadModel>& shared_phonepadmodel() const { return shared_phonepadmodel_; }
    const std::shared_ptr<CallLogTitleView>& header_title() const { return header_title_; }
    const std::shared_ptr<PhoneNumberInputView>& phone_number_label() const { return phone_number_label_; }
    const std::shared_ptr<EntranceIcon>& personalCenterButton() const { return personalCenterButton_; }
    const std::shared_ptr<PublicNumberCenterView>& pnCenter() const { return pnCenter_; }
    const std::shared_ptr<ZVHeaderButton>& editButton() const { return editButton_; }
    const std::shared_ptr<ZVHeaderButton>& doneButton() const { return doneButton_; }
    const std::shared_ptr<ZVHeaderButton>& clearall_button() const { return clearall_button_; }
    const std::shared_ptr<platform::TableView>& contactlist_view() const { return contactlist_view_; }
    const std::shared_ptr<UIDialerSearchHintView>& hintView() const { return hintView_; }
    const std::shared_ptr<platform::View>& phonepad_view() const { return phonepad_view_; }
    const std::shared_ptr<KeypadView>& T9_phonePad() const { return T9_phonePad_; }
    const std::shared_ptr<KeypadView>& qwerty_phonePad() const { return qwerty_phonePad_; }
    // Null until the main queue's next pass after the view loads, or the first input.
    const std::shared_ptr<CallAndDeleteBar>& callAndDeleteBar() const { return callAndDeleteBar_; }
    const std::shared_ptr<GestureUnRecognizerBar>& gestureUnRecognizerBar() const { return gestureBar_; }
    const std::shared_ptr<PelhamToolBarView>& pelhamToolBar() const { return pelhamToolBar_; }
    // The result page's view.
    std::shared_ptr<platform::View> resultView() const;
    // The result page's list of rows.
    std::shared_ptr<platform::TableView> resultTable() const;
    int filterType() const { return filterType_; }
    bool old_phone_pad_state() const { return old_phone_pad_state_; }
    bool hasInitialDataSearch() const { return hasInitialDataSearch_; }
    bool isGestureCall() const { return isGestureCall_; }
    const std::optional<std::string>& keyName() const { return keyName_; }
    bool in_multiSelect_mode() const { return in_multiSelect_mode_; }
    bool firstActive() const { return firstActive_; }
    bool isAppActive() const { return isAppActive_; }
    const std::string& cellIdentifier() const { return cellIdentifier_; }
    const std::string& currentCellName() const { return currentCellName_; }

private:
    std::shared_ptr<DialerViewController> self();
    std::weak_ptr<DialerViewController> weakSelf() { return self(); }
    void observe();
    void buildHeader();
    // The call-and-delete bar, once; placed on the parent's view when there is one.
    void buildCallAndDeleteBar();
    void attachCallAndDeleteBar();
    // Leaves the result page's long-press mode when it is on.
    void exitResultLongGestureMode();
    void offerSearchGuide();
    void reloadResults(bool scrollToTop);
    static std::string newCellIdentifier();

    std::shared_ptr<PhonePadModel> shared_phonepadmodel_;
    std::shared_ptr<CallLogTitleView> header_title_;
    std::shared_ptr<PhoneNumberInputView> phone_number_label_;
    std::shared_ptr<EntranceIcon> personalCenterButton_;
    std::shared_ptr<PublicNumberCenterView> pnCenter_;
    std::shared_ptr<ZVHeaderButton> editButton_;
    std::shared_ptr<ZVHeaderButton> doneButton_;
    std::shared_ptr<ZVHeaderButton> clearall_button_;
    std::shared_ptr<platform::TableView> contactlist_view_;
    std::shared_ptr<UIDialerSearchHintView> hintView_;
    std::shared_ptr<DialerSearchResultViewController> search_result_viewcontroller_;
    std::shared_ptr<platform::View> phonepad_view_;
    std::shared_ptr<KeypadView> T9_phonePad_;
    std::shared_ptr<KeypadView> qwerty_phonePad_;
    std::shared_ptr<CallAndDeleteBar> callAndDeleteBar_;
    std::shared_ptr<GestureUnRecognizerBar> gestureBar_;
    std::shared_ptr<LongGestureController> longGestureController_;
    std::shared_ptr<platform::TapGestureRecognizer> tapRecognizer_;
    std::shared_ptr<PelhamToolBarView> pelhamToolBar_;
    std::weak_ptr<platform::ViewController> parent_;
    std::weak_ptr<BaseContactCell> longModeCell_;
    int filterType_ = 0;
    bool old_phone_pad_state_ = true;
    bool hasInitialDataSearch_ = false;
    bool isGestureCall_ = false;
    std::optional<std::string> keyName_;
    bool in_multiSelect_mode_ = false;
    bool firstActive_ = false;
    bool isAppActive_ = false;
    bool observing_ = false;
    std::string cellIdentifier_;
    std::string currentCellName_ = "CallLogCell";
};
