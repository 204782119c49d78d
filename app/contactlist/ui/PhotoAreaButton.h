#pragma once
// The invisible button the contact lists lay over a row's photo area: a tap opens that
// row's operation strip. It names its row ("section:row") without showing it. Main thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"

class PhotoAreaButton : public platform::Button {
public:
    using platform::Button::Button;
    std::string className() const override { return "PhotoAreaButton"; }

    // The row's button (made on first use, kept on reuse) at (0, 0, width, 50), now naming
    // ip; a tap hands the name to onTap.
    static std::shared_ptr<PhotoAreaButton> install(platform::TableViewCell& cell, double width, platform::IndexPath ip,
                                                    std::function<void(const std::string&)> onTap);
    // The row a name gives back; nothing for a malformed one.
    [[nodiscard]] static std::optional<platform::IndexPath> parse(const std::string& rowTitle);

    static constexpr int kTag = 0x5e4;
    std::string rowTitle;
};
