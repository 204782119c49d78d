#pragma once
// What the dialling assistant's pages share: the page's background and header bar with
// its title and back button, the skin's disclosure arrow, the settings row colours and
// the 30-point section header. Main thread.
#include <functional>
#include <memory>
#include <string>

namespace platform {
class Button;
class Label;
class View;
class ViewController;
}  // namespace platform
class FennickViewController;
class HeaderBar;
class ZVHeaderButton;

namespace AssistantRows {

struct PageFrame {
    std::shared_ptr<HeaderBar> header;
    std::shared_ptr<platform::Label> title;
    std::shared_ptr<ZVHeaderButton> back;
};

// Adds the background view and the header bar to the page's view: a 198-point title in the
// 17-point system font, and a back button that runs the action. The title label takes the
// label style, or, with titleColor, only that colour.
PageFrame addPageFrame(FennickViewController& page, const std::string& title, std::function<void()> back,
                       const char* titleColor = nullptr);

// A button the size of the skin's "setting_listitem_detail@2x.png", showing it in its
// normal and highlighted states.
std::shared_ptr<platform::Button> disclosureButton();

// The settings rows' main and detail colours, also when highlighted; either may be null.
void colourTexts(platform::Label* main, platform::Label* detail);

// A clear 30-point header across the screen with the text at x 15.
std::shared_ptr<platform::View> sectionHeader(const std::string& text);

}  // namespace AssistantRows
