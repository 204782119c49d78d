#pragma once
// Free-call notices that no page of the application shows: the call-back suggestion, the
// call-back reminder board, and the queue of one-time notices with its "see detail" pages.
// Main thread.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/uikit/ShowAlertViewInfo.h"
#include "platform/ui/View.h"

namespace platform {
class ViewController;
}

// A modal suggestion to use call-back calls; its button removes it.
class VoipCallAlertView : public platform::View {
public:
    // Made through create(), which builds the view.
    explicit VoipCallAlertView(const platform::Rect& frame);
    static std::shared_ptr<VoipCallAlertView> create(const platform::Rect& frame);
    std::string className() const override { return "VoipCallAlertView"; }
    void onClickSureButton();

private:
    void build();
};

// The call-back reminder board; its close button removes it.
class VoipCallbackRemindView : public platform::View {
public:
    // Made through create(), which builds the view.
    explicit VoipCallbackRemindView(const platform::Rect& frame);
    static std::shared_ptr<VoipCallbackRemindView> create(const platform::Rect& frame);
    std::string className() const override { return "VoipCallbackRemindView"; }
    void removeBoard();

private:
    void build();
};

// One-time notices by type (1 free-call settings, 2 data-traffic wallet), at most one per
// type, kept in user defaults under VOIP_SHOW_ALERT_DIC.
class ShowAlertViewManager {
public:
    static ShowAlertViewManager& instance();
    void addInfo(const std::shared_ptr<ShowAlertViewInfo>& info);
    void removeInfoByType(int32_t type);
    void showAlertView(int32_t type);
    // Shows the first notice of type 2, else the last one, with a way to its page.
    void checkAlertView();
    const std::vector<std::shared_ptr<ShowAlertViewInfo>>& infos() const { return infos_; }

    // Tests: read the stored list again.
    static void resetForTesting();

private:
    ShowAlertViewManager();
    void store();
    std::vector<std::shared_ptr<ShowAlertViewInfo>> infos_;
};
