#pragma once
// The search bar drawn in the skin: a flat bar, a field without the system border, and a
// one-point border that takes the editing colour while the owner says the user types.
// From system version 7 the border is the bar's border line and the bar colour its tint;
// below 7 the background picture is dropped, the field loses its bezel and carries the
// border itself.
#include <memory>
#include <string>
#include <vector>

#include "app/uikit/skin/SelfSkinChangeProtocol.h"
#include "platform/ui/SearchBar.h"

class ZVUISearchBar : public platform::SearchBar, public SelfSkinChangeProtocol {
public:
    explicit ZVUISearchBar(const platform::Rect& frame);
    std::string className() const override { return "ZVUISearchBar"; }
    void didMoveToSuperview() override;

    void showBorder();
    void hideBorder();
    // Applies the skin's colours; the style name is not read. Always handled.
    bool selfSkinChange(const std::string& style) override;
    // The placeholder in the skin's placeholder colour.
    void setPlaceholder(const std::string& text);

    // The views that carry the border: the bar's border line, or below 7 the field.
    std::vector<platform::View*> borderLayers() const;

private:
    static bool modernLayout();
    void setBorder(const char* colorStyle);
};
