#pragma once
// The view of a settings table page: a grouped table of its own size whose data source
// and delegate is the page. Main thread.
#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace platform {
class TableView;
}

class DefaultSettingViewController;

class DefaultSettingPageView : public platform::View {
public:
    using View::View;
    std::string className() const override { return "DefaultSettingPageView"; }

    static std::shared_ptr<DefaultSettingPageView> pageViewWithFrameController(
        const platform::Rect& frame, const std::shared_ptr<DefaultSettingViewController>& controller);

    // Reloads the table.
    void refreshPage();
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }

private:
    void initWithController(const std::shared_ptr<DefaultSettingViewController>& controller);

    std::shared_ptr<platform::TableView> tableView_;
};
