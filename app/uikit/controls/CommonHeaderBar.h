#pragma once
// The simpler header of the general web page, drawn by the page header component: a title
// and a back button that tells its delegate. The default title is the application's name.
#include <memory>
#include <optional>
#include <string>

#include "app/uikit/controls/PageHeader.h"
#include "platform/ui/View.h"

namespace platform {
class Label;
}

class ZVHeaderButton;

class CommonHeaderBarProtocol {
public:
    virtual ~CommonHeaderBarProtocol() = default;
    virtual void leftButtonAction() = 0;
};

class CommonHeaderBar : public platform::View {
public:
    using View::View;
    std::string className() const override { return "CommonHeaderBar"; }

    static std::shared_ptr<CommonHeaderBar> initWithFrame(const platform::Rect& frame);
    static std::shared_ptr<CommonHeaderBar> initWithFrame(const platform::Rect& frame,
                                                          const std::optional<std::string>& title);

    // An empty or missing title leaves the previous one.
    void setHeaderTitle(const std::optional<std::string>& title);
    // White title and white back arrow, or the skin's look again.
    void setLight(bool light);
    void leftButtonAction();

    std::shared_ptr<CommonHeaderBarProtocol> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<CommonHeaderBarProtocol> d) { delegate_ = std::move(d); }
    const std::shared_ptr<platform::Label>& headerLabel() const { return headerLabel_; }
    const std::shared_ptr<ZVHeaderButton>& leftButton() const { return leftButton_; }

    // The string-table key of the default title.
    static constexpr const char* kDefaultTitleKey = "Zuvi电话";

private:
    PageHeaderParts parts();
    void build();
    std::shared_ptr<platform::Label> headerLabel_;
    std::shared_ptr<ZVHeaderButton> leftButton_;
    std::weak_ptr<CommonHeaderBarProtocol> delegate_;
};
