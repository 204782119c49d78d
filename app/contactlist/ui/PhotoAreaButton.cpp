/*
 * Lays one tagged button over a cell, keeps its row name current as the cell is reused, and turns
 * that name back into an index path.
 */
#include "app/contactlist/ui/PhotoAreaButton.h"

#include <exception>

#include "platform/ui/TableViewCell.h"

std::shared_ptr<PhotoAreaButton> PhotoAreaButton::install(platform::TableViewCell& cell, double width,
                                                          platform::IndexPath ip,
                                                          std::function<void(const std::string&)> onTap) {
    auto button = std::dynamic_pointer_cast<PhotoAreaButton>(cell.viewWithTag(kTag));
    if (!button) {
        button = std::make_shared<PhotoAreaButton>(platform::Rect{0, 0, width, 50});
        button->setTag(kTag);
        button->setBackgroundColor(platform::Color::clearColor());
        // The handler is attached once, so a reused cell keeps its first onTap; reading rowTitle
        // at the tap instead of capturing ip makes it report the row the cell shows now.
        button->addTarget(
            cell.shared_from_this(),
            [onTap = std::move(onTap)](platform::Control& sender, const platform::Event*) {
                if (auto* pressed = dynamic_cast<PhotoAreaButton*>(&sender); pressed && onTap) onTap(pressed->rowTitle);
            },
            platform::ControlEvents::TouchUpInside);
        cell.contentView()->addSubview(button);
    }
    button->rowTitle = std::to_string(ip.section) + ":" + std::to_string(ip.row);
    return button;
}

std::optional<platform::IndexPath> PhotoAreaButton::parse(const std::string& title) {
    const auto colon = title.find(':');
    if (colon == std::string::npos) return std::nullopt;
    // stoi throws on text without a leading number and on overflow, so ":3" ends as nullopt while
    // "0:12" gives section 0, row 12.
    try {
        return platform::IndexPath{std::stoi(title.substr(0, colon)), std::stoi(title.substr(colon + 1))};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}
