#pragma once
// One service-account message as a card in a row of an account's page: a date pill above a
// white rounded card with the title, the description, the key and value lines, the remark
// and, when the message's link has an address, a "查看详情" band with an arrow. A tap opens
// the link. getRowHeight gives the height the drawing fills, from the message alone: both
// come from one layout, each text measured at the width it is drawn in. Main thread.
#include <memory>
#include <string>

#include "app/localservices/ui/YPUIView.h"
#include "app/serviceaccounts/PublicNumberMessage.h"
#include "app/web/QXUrl.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Font.h"

class VerticallyAlignedLabel;

class PublicNumberMessageView : public YPUIView {
public:
    static constexpr int kTag = 2;

    explicit PublicNumberMessageView(const platform::Rect& frame) : YPUIView(frame) {}
    static std::shared_ptr<PublicNumberMessageView> initWithFrameWithPublicNumberMsg(const platform::Rect& frame,
                                                                                     const PublicNumberMessage& msg);
    std::string className() const override { return "PublicNumberMessageView"; }

    // Shows another message: the height follows it.
    void drawView(const PublicNumberMessage& msg);
    void parseMsg(const PublicNumberMessage& msg);
    void drawRect(const platform::Rect& rect) override;
    void doClick() override;

    // The row height for the message on a row `width` wide (the screen's by default).
    static int getRowHeight(const PublicNumberMessage& msg);
    static int getRowHeight(const PublicNumberMessage& msg, double width);
    // The size the text takes in a box `screenWidth` − 30 wide, or `width` wide.
    static platform::Size getSizeByTextAndUIFont(const std::string& text, const platform::Font& font);
    static platform::Size getSizeByTextAndUIFontAndWidth(const std::string& text, const platform::Font& font,
                                                         double width);
    // The date pill's text: "yy-MM-dd HH:mm" in the device's time zone.
    static std::string dateText(int64_t createTime);

    const std::string& title() const { return title_; }
    const platform::Value& desc() const { return desc_; }
    const platform::Value& keynotesAreas() const { return keynotesAreas_; }
    const platform::Value& remark() const { return remark_; }
    const PublicNumberMessage& message() const { return message_; }
    const QXUrl& url() const { return url_; }
    const std::shared_ptr<VerticallyAlignedLabel>& dateLabel() const { return dateLabel_; }
    // Where the last drawing ended: under the link band, or under the last section.
    double drawnBottom() const { return drawnBottom_; }

private:
    std::string title_;
    platform::Value desc_;
    platform::Value keynotesAreas_;
    platform::Value remark_;
    PublicNumberMessage message_;
    QXUrl url_;
    std::shared_ptr<VerticallyAlignedLabel> dateLabel_;
    double drawnBottom_ = 0;
};
