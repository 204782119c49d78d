#pragma once
// The base of every table row of the application: a skinned selected background and a
// hidden bottom line (plain rows), or the grouped-settings look whose highlight is drawn by
// RoundedCellBackGroundView for the row's place in its section. It also fills the fixed
// extra rows of the dial-pad list (a text and an icon). Main thread.
//
// Views join their cell only once it is owned by a shared_ptr, so cells are made by the
// static initialisers (or make / makeGrouped for subclasses), never by the constructor alone.
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Color.h"
#include "platform/ui/TableViewCell.h"

namespace platform {
class Image;
class Label;
}  // namespace platform

// The place of a row in its section.
enum CellPosition : int {
    kCellPositionTop = 0,
    kCellPositionMiddle = 1,
    kCellPositionBottom = 2,
    kCellPositionSingle = 3
};

class FennickTableViewCell : public platform::TableViewCell {
public:
    // Tags of the extra row's label and icon.
    static constexpr int kCustomTextLabelTag = 123434;
    static constexpr int kCustomIconTag = 123352;

    FennickTableViewCell(platform::TableViewCellStyle style, std::optional<std::string> reuseIdentifier);
    std::string className() const override { return "FennickTableViewCell"; }

    static std::shared_ptr<FennickTableViewCell> initWithStyle(platform::TableViewCellStyle style,
                                                               const std::optional<std::string>& reuseIdentifier,
                                                               bool useDefaultSelectedBackgroundColor = false);
    // A row of a grouped settings table: no bottom line.
    static std::shared_ptr<FennickTableViewCell> initWithStyleCellPosition(
        platform::TableViewCellStyle style, const std::optional<std::string>& reuseIdentifier, int position);

    template <class T>
    static std::shared_ptr<T> make(platform::TableViewCellStyle style,
                                   const std::optional<std::string>& reuseIdentifier,
                                   bool useDefaultSelectedBackgroundColor = false) {
        auto cell = std::make_shared<T>(style, reuseIdentifier);
        static_cast<FennickTableViewCell*>(cell.get())->setUp(useDefaultSelectedBackgroundColor);
        return cell;
    }
    template <class T>
    static std::shared_ptr<T> makeGrouped(platform::TableViewCellStyle style,
                                          const std::optional<std::string>& reuseIdentifier, int position) {
        auto cell = std::make_shared<T>(style, reuseIdentifier);
        static_cast<FennickTableViewCell*>(cell.get())->setUpGrouped(position);
        return cell;
    }

    // The bottom line (plain rows only; nil for grouped rows).
    const std::shared_ptr<platform::Label>& bl() const { return bl_; }
    int cellPosition() const { return cellPosition_; }
    void setCellPosition(int position) { cellPosition_ = position; }

    void refreshSeparateLineColor(const platform::Color& color);
    void setBottomlineIfHidden(bool hidden);

    // The extra rows of the dial-pad list.
    void onShowSmsCell();
    void onShowAddContact();
    void onShowAddToExistingContact();
    // Fills the extra row: the tagged label and icon are made on first use and reused after.
    void addCutomTextLabelWithText(const std::string& text, const std::shared_ptr<platform::Image>& image,
                                   const std::optional<platform::Color>& textColor);
    void onShowString(const std::string& text);
    void onShowAddShop();

protected:
    // The work of the plain and grouped initialisers; subclasses extend setUp.
    virtual void setUp(bool useDefaultSelectedBackgroundColor);
    void setUpGrouped(int position);

private:
    void showCentredText(const std::string& text, const platform::Color& color);
    std::shared_ptr<platform::Label> bl_;
    int cellPosition_ = 0;
};
