/*
 * Builds the views and colours that the assistant pages have in common, taking images and colours
 * from the current skin. The functions keep no state: each returns new views or changes the ones
 * passed in, and the caller places them.
 */
#include "app/settings/ui/assistant/AssistantRows.h"

#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/pages/FennickViewController.h"
#include "app/uikit/controls/ZVHeaderButton.h"
#include "app/uikit/skin/WithSkin.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

namespace AssistantRows {

PageFrame addPageFrame(FennickViewController& page, const std::string& title, std::function<void()> back,
                       const char* titleColor) {
    auto root = page.view();
    SkinHost host(root);
    // The top moves up by the deficit and the height grows by the same amount, so the bottom stays
    // at the screen's edge. With an offset of 20, a deficit of 10 and a screen height of 480, y is
    // 10, the height 470 and the bottom 480.
    auto background = std::make_shared<platform::View>(
        platform::Rect{0, headerBarTopOffset() - smallScreenHeightDeficit(), screenWidth(),
                       screenHeight() - headerBarTopOffset() + smallScreenHeightDeficit()});
    WithSkin::setSkinStyleWithHostForStyle(*background, host, std::string("defaultBackground_color"));
    // Added before the header is installed, so that the background lies beneath it.
    root->addSubview(background);

    PageHeaderParts header;
    header.title = title;
    header.titleWidth = 198;
    // With no colour given, the field keeps the default of PageHeaderParts.
    if (titleColor) header.titleColour = titleColor;
    header.onBack = std::move(back);
    auto views = page.installHeader(header);
    PageFrame frame{views.bar, views.title, views.back};
    return frame;
}

std::shared_ptr<platform::Button> disclosureButton() {
    auto image = ZVDialerResourceManager::sharedManager().getImageByName("setting_listitem_detail@2x.png");
    // A missing image gives a button of zero size instead of a null dereference.
    const platform::Size size = image ? image->size() : platform::Size{0, 0};
    auto button = std::make_shared<platform::Button>(platform::Rect{0, 0, size.width, size.height});
    button->setImage(image, platform::ControlState::Normal);
    // The same image serves both states, so the arrow looks the same while pressed.
    button->setImage(image, platform::ControlState::Highlighted);
    button->setBackgroundColor(platform::Color::clearColor());
    return button;
}

void colourTexts(platform::Label* main, platform::Label* detail) {
    auto& resources = ZVDialerResourceManager::sharedManager();
    if (main) {
        auto colour = resources.getUIColorFromNumberString(std::string("generalSettingCell_MainText_color"));
        main->setTextColor(colour);
        // Setting the highlighted colour to the same value keeps the text from changing colour
        // when its row is selected.
        main->setHighlightedTextColor(colour);
    }
    if (detail) {
        auto colour = resources.getUIColorFromNumberString(std::string("generalSettingCell_infoText_color"));
        detail->setTextColor(colour);
        detail->setHighlightedTextColor(colour);
    }
}

std::shared_ptr<platform::View> sectionHeader(const std::string& text) {
    auto header = std::make_shared<platform::View>(platform::Rect{0, 0, screenWidth(), 30});
    header->setBackgroundColor(platform::Color::clearColor());
    // Starts at 15 and is 305 wide, so the label ends at x 320 whatever the screen width.
    auto label = std::make_shared<platform::Label>(platform::Rect{15, 0, 305, 30});
    label->setFont(platform::Font::systemFont(16));
    label->setTextAlignment(platform::TextAlignment::Left);
    label->setBackgroundColor(platform::Color::clearColor());
    label->setTextColor(ZVDialerResourceManager::sharedManager().getUIColorFromNumberString(
        std::string("settings_section_header_text_color")));
    label->setText(text);
    header->addSubview(label);
    return header;
}

}  // namespace AssistantRows
