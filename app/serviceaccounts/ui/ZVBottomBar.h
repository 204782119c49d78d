#pragma once
// The menu bar under a service account's page: one equal button per menu item ({name,
// color, link}), the points left over going one each to the first buttons. A tap on a
// button opens its link. Main thread.
#include <memory>
#include <string>

#include "app/localservices/ui/YPUIView.h"
#include "app/web/QXUrl.h"
#include "platform/foundation/Value.h"
#include "platform/ui/View.h"

class VerticallyAlignedLabel;

class ZVBottomButton : public YPUIView {
public:
    static constexpr int kMenuItem = 1;

    explicit ZVBottomButton(const platform::Rect& frame) : YPUIView(frame) {}
    static std::shared_ptr<ZVBottomButton> initWithFrameWithType(const platform::Rect& frame, int type);
    std::string className() const override { return "ZVBottomButton"; }

    // Fills the button from a menu item.
    void drawView(const platform::Value& item);
    void drawRect(const platform::Rect& rect) override;
    void doClick() override;

    const std::shared_ptr<VerticallyAlignedLabel>& title() const { return title_; }
    const QXUrl& url() const { return url_; }
    int bType() const { return bType_; }

private:
    std::shared_ptr<VerticallyAlignedLabel> title_;
    QXUrl url_;
    int bType_ = kMenuItem;
};

class ZVBottomBar : public platform::View {
public:
    explicit ZVBottomBar(const platform::Rect& frame) : platform::View(frame) {}
    // `items` is the menu list; anything but a list gives a bare bar.
    static std::shared_ptr<ZVBottomBar> initWithFrameAndArray(const platform::Rect& frame,
                                                              const platform::Value& items);
    // The same from the account's stored menu text.
    static std::shared_ptr<ZVBottomBar> initWithFrameAndMenus(const platform::Rect& frame, const std::string& menus);
    std::string className() const override { return "ZVBottomBar"; }
};
