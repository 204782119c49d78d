#pragma once
// The cell in which the free-call chooser shows the in-call advertisement: a white round
// logo with the sponsor's brand, the title, the description, an underlined "点击查看" link
// and a promotion badge. A tap runs the owner's handler and opens the advertisement; a
// finger that drags more than 20 points away cancels the tap. Main thread.
#include <functional>
#include <memory>

#include "app/calling/CallCommercialManager.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/View.h"

class CallCommercialCell : public platform::View {
public:
    CallCommercialCell(const platform::Rect& frame, std::shared_ptr<const CallCommercialManager::Entry> model);
    std::string className() const override { return "CallCommercialCell"; }
    // The texts it draws: brand, title, description.
    std::string describeContent() const override;
    void setOnClick(std::function<void()> onClick) { onClick_ = std::move(onClick); }

    void drawRect(const platform::Rect& rect) override;
    void touchesBegan(const platform::TouchList& touches, const platform::Event& event) override;
    void touchesMoved(const platform::TouchList& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchList& touches, const platform::Event& event) override;

    const std::shared_ptr<const CallCommercialManager::Entry>& model() const { return model_; }
    double logoWidth() const { return logoWidth_; }
    const platform::Font& logoFont() const { return logoFont_; }
    // The brand as drawn: one line, or the first two characters over the rest.
    std::vector<std::string> brandLines() const;
    bool touchCanceled() const { return touchCanceld_; }

private:
    std::shared_ptr<const CallCommercialManager::Entry> model_;
    platform::Color normalBg_;
    platform::Color htBg_;
    double logoWidth_ = 0;
    platform::Font logoFont_;
    platform::Point touchPoint_{};
    bool touchCanceld_ = false;
    std::function<void()> onClick_;
};
