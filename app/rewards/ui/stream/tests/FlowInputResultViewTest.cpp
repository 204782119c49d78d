// The exchange result pop-up: texts, looks and usage events of each kind of code.
#include "StreamFixture.h"
#include "app/rewards/ui/stream/FlowInputResultView.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace {

using FlowInputResultViewTest = StreamTest;

TEST_F(FlowInputResultViewTest, CodesGiveTheirTextsLooksAndEvents) {
    // Codes 2000 and 4321 share the success title and record two events on close; the failing
    // codes record one. 4327 has its own explanation and shown event but uses the ELSE code for
    // both buttons, 4322 keeps its own number throughout, and 5000 falls back everywhere.
    struct Case {
        int code;
        const char *title, *explanation, *buttonStyle;
        // Compared as whole lists, so an extra, missing or reordered event fails the case.
        std::vector<std::string> shown, confirm, close;
    } cases[] = {
        {2000,
         "taobao_exchange_success",
         "taobao_exchange_success_2000",
         "flow_inputname_view_button_normal_image",
         {"EV_FLOW_RESULT_VIEW_CODE_2000"},
         {"EV_FLOW_RESULT_VIEW_SUCCESS_SURE_BUTTON_PRESS", "EV_FLOW_RESULT_VIEW_SURE_BUTTON_CODE_2000"},
         {"EV_FLOW_RESULT_VIEW_SUCCESS_X_PRESS", "EV_FLOW_RESULT_VIEW_X_PRESS_CODE_2000"}},
        {4321,
         "taobao_exchange_success",
         "taobao_exchange_success_4321",
         "flow_inputname_view_button_normal_image",
         {"EV_FLOW_RESULT_VIEW_CODE_4321"},
         {"EV_FLOW_RESULT_VIEW_SUCCESS_SURE_BUTTON_PRESS", "EV_FLOW_RESULT_VIEW_SURE_BUTTON_CODE_4321"},
         {"EV_FLOW_RESULT_VIEW_SUCCESS_X_PRESS", "EV_FLOW_RESULT_VIEW_X_PRESS_CODE_4321"}},
        {4327,
         "taobao_exchange_fail",
         "taobao_exchange_error_4327",
         "flow_inputresult_view_errorbutton_normal_image",
         {"EV_FLOW_RESULT_VIEW_CODE_4327"},
         {"EV_FLOW_RESULT_VIEW_FAIL_SURE_BUTTON_PRESS", "EV_FLOW_RESULT_VIEW_SURE_BUTTON_CODE_ELSE"},
         {"EV_FLOW_RESULT_VIEW_X_PRESS_CODE_ELSE"}},
        {4322,
         "taobao_exchange_fail",
         "taobao_exchange_error_4322",
         "flow_inputresult_view_errorbutton_normal_image",
         {"EV_FLOW_RESULT_VIEW_CODE_4322"},
         {"EV_FLOW_RESULT_VIEW_FAIL_SURE_BUTTON_PRESS", "EV_FLOW_RESULT_VIEW_SURE_BUTTON_CODE_4322"},
         {"EV_FLOW_RESULT_VIEW_X_PRESS_CODE_4322"}},
        {5000,
         "taobao_exchange_fail",
         "taobao_exchange_error_else",
         "flow_inputresult_view_errorbutton_normal_image",
         {"EV_FLOW_RESULT_VIEW_CODE_ELSE"},
         {"EV_FLOW_RESULT_VIEW_FAIL_SURE_BUTTON_PRESS", "EV_FLOW_RESULT_VIEW_SURE_BUTTON_CODE_ELSE"},
         {"EV_FLOW_RESULT_VIEW_X_PRESS_CODE_ELSE"}},
    };
    // How many usage records were already checked; the store keeps growing through the test, so
    // each check looks only past this mark.
    size_t seen = 0;
    auto fresh = [&] {
        // usagePaths() pumps until idle first, so events still on their way are stored before the
        // slice is cut. For code 2000 the mark moves to 1, 3, 4 and 6.
        auto paths = usagePaths();
        std::vector<std::string> out(paths.begin() + static_cast<long>(seen), paths.end());
        seen = paths.size();
        return out;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Either button takes the view off the window, so each press gets a view of its own.
        for (bool confirm : {true, false}) {
            auto view = FlowInputResultView::initWithFrameAndResultCode(window_->bounds(), c.code);
            window_->addSubview(view);
            EXPECT_EQ(platform::L(c.title), view->titleLabel()->text());
            EXPECT_EQ(platform::L(c.explanation), view->explanationLabel()->text());
            EXPECT_EQ(c.buttonStyle, view->buttonNormalStyle());
            // Read before the press: this moves the mark, leaving only the button's events for the
            // later check.
            EXPECT_EQ(c.shown, fresh());
            (confirm ? view->sureButton() : view->closeButton())
                ->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
            // Checked before fresh() pumps again, so the button's action itself has to remove the
            // view.
            EXPECT_EQ(nullptr, view->superview());
            EXPECT_EQ(confirm ? c.confirm : c.close, fresh());
        }
    }
}

}  // namespace
