// Renders a sample screen (header bar, list rows with Chinese and Latin text, images,
// rounded borders, a dimmed dialog) through the headless UI layer and writes it as PNG.
//   render_sample [out.png] [--tree]
// The view tree is printed as text with --tree.
#include <cstdio>
#include <memory>
#include <string>

#include "platform/ui/EventInjector.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewTreePrinter.h"
#include "platform/ui/Window.h"

using namespace platform;

namespace {

// Draws a filled circle with a centred initial into an image context of its own. The drawing calls
// go to the current context, so they must stay between begin and end, and the image has to be
// taken before the context is closed.
std::shared_ptr<Image> avatar(const Color& colour, const std::string& initial) {
    ImageContext::begin({40, 40}, false, 0);
    GraphicsContext* ctx = GraphicsContext::current();
    ctx->setFillColor(colour);
    ctx->beginPath();
    ctx->addEllipse({0, 0, 40, 40});
    ctx->drawPath(PathDrawingMode::Fill);
    TextStyle st;
    st.font = Font::boldSystemFont(18);
    st.color = Color::whiteColor();
    st.alignment = TextAlignment::Center;
    // The text is measured so it can be centred vertically: a height of 22 gives a top of (40 -
    // 22) / 2 = 9. Horizontally the style centres it over the full width of 40.
    Size s = TextMeasurer::shared().sizeOfText(initial, st);
    TextMeasurer::shared().drawText(*ctx, initial, st, {0, (40 - s.height) / 2, 40, s.height});
    auto img = ImageContext::imageFromCurrentContext();
    ImageContext::end();
    return img;
}

// Leaves alignment and line count at the label's defaults; callers that want centred or wrapped
// text set it on the result.
std::shared_ptr<Label> label(const Rect& frame, const std::string& text, const Font& font, const Color& colour) {
    auto l = std::make_shared<Label>(frame);
    l->setText(text);
    l->setFont(font);
    l->setTextColor(colour);
    return l;
}

// Later subviews are drawn over earlier ones, so the order of the addSubview calls is the stacking
// order: content first, then the dimming layer, then the dialog. The returned window keeps the
// whole tree alive.
std::shared_ptr<Window> buildScene() {
    Rect screen = Screen::mainScreen().bounds();
    auto window = std::make_shared<Window>(screen);
    window->setBackgroundColor(Color::fromRGB(0xf2f2f2));

    auto header = std::make_shared<View>(Rect{0, 0, screen.size.width, 65});
    header->setBackgroundColor(Color::fromRGB(0x2d8cf0));
    // Starts 20 points down and is 45 high, which fills the 65-point header to its lower edge.
    auto title =
        label({0, 20, screen.size.width, 45}, "联系人 Contacts", Font::boldSystemFont(18), Color::whiteColor());
    title->setTextAlignment(TextAlignment::Center);
    header->addSubview(title);
    window->addSubview(header);

    struct Row {
        const char* name;
        const char* detail;
        unsigned colour;
        const char* initial;
    };
    const Row rows[] = {
        {"张三", "138 0013 8000 · 北京 移动", 0xf5a623, "张"},
        {"Li Si 李四", "+86 21 5555 0101 · 上海", 0x7ed321, "L"},
        {"Wang Wu", "Last call 昨天 18:30, 2 min", 0x9013fe, "W"},
        {"赵六 (Office)", "0755-8888 6666 · 深圳 电信", 0xd0021b, "赵"},
    };
    // The rows begin right under the header, at 65, 129, 193 and 257, and y ends at 321, from
    // which the button below is placed. Another row would push the button further under the
    // dialog.
    double y = 65;
    for (const Row& r : rows) {
        auto cell = std::make_shared<View>(Rect{0, y, screen.size.width, 64});
        cell->setBackgroundColor(Color::whiteColor());
        auto photo = std::make_shared<ImageView>(avatar(Color::fromRGB(r.colour), r.initial));
        photo->setFrame({12, 12, 40, 40});
        cell->addSubview(photo);
        // The text begins at 64: 12 points of margin, the 40-point photo and 12 points of gap.
        cell->addSubview(label({64, 10, 240, 24}, r.name, Font::systemFont(17), Color::blackColor()));
        auto detail =
            label({64, 34, 240, 20}, r.detail, *Font::fontWithName("Helvetica-Light", 13), Color::grayColor());
        cell->addSubview(detail);
        // The half-point line ends exactly at the cell's lower edge, 63.5 + 0.5 = 64, and starts
        // level with the text.
        auto line = std::make_shared<View>(Rect{64, 63.5, screen.size.width - 64, 0.5});
        line->setBackgroundColor(Color::lightGrayColor());
        cell->addSubview(line);
        window->addSubview(cell);
        y += 64;
    }

    // With four rows it runs from 345 to 389, so the dialog, which begins at 380, covers part of
    // it and shows the overlap.
    auto button = std::make_shared<View>(Rect{40, y + 24, screen.size.width - 80, 44});
    button->setBackgroundColor(Color::whiteColor());
    // Half of the height of 44, which makes both ends full half circles.
    button->setCornerRadius(22);
    button->setBorderWidth(1.5);
    button->setBorderColor(Color::fromRGB(0x2d8cf0));
    auto buttonTitle = label({0, 0, screen.size.width - 80, 44}, "新建联系人 New contact", Font::systemFont(16),
                             Color::fromRGB(0x2d8cf0));
    buttonTitle->setTextAlignment(TextAlignment::Center);
    button->addSubview(buttonTitle);
    window->addSubview(button);

    // A dialog over a dimming layer.
    auto dim = std::make_shared<View>(screen);
    dim->setBackgroundColor(Color::blackColor());
    // Black at 0.4 leaves 60 percent of what lies below: white, 255, comes out near 153.
    dim->setAlpha(0.4);
    window->addSubview(dim);
    auto dialog = std::make_shared<View>(Rect{20, 380, 280, 120});
    dialog->setBackgroundColor(Color::whiteColor());
    dialog->setCornerRadius(10);
    // Cuts the square lower corners of the blue bar to the dialog's rounded shape, as the bar
    // reaches down to 76 + 44 = 120, the dialog's full height.
    dialog->setClipsToBounds(true);
    dialog->setShadowOpacity(0.5);
    dialog->setShadowOffset({0, 4});
    dialog->setShadowRadius(6);
    auto message = label({16, 14, 248, 60}, "呼叫 张三？Call Zhang San on 138 0013 8000 now?", Font::systemFont(15),
                         Color::blackColor());
    // Zero means no limit on lines, which the message needs to wrap within its 248 points.
    message->setNumberOfLines(0);
    message->setLineBreakMode(LineBreakMode::WordWrap);
    dialog->addSubview(message);
    auto bar = std::make_shared<View>(Rect{0, 76, 280, 44});
    bar->setBackgroundColor(Color::fromRGB(0x2d8cf0));
    auto call = label({0, 0, 280, 44}, "呼叫 Call", Font::boldSystemFont(16), Color::whiteColor());
    call->setTextAlignment(TextAlignment::Center);
    bar->addSubview(call);
    dialog->addSubview(bar);
    window->addSubview(dialog);
    return window;
}

}  // namespace

// Arguments may come in any order; the last one that is not an option names the output file.
int main(int argc, char** argv) {
    std::string out = "sample.png";
    bool tree = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--tree")
            tree = true;
        else if (a == "-h" || a == "--help") {
            std::printf("usage: render_sample [out.png] [--tree]\n");
            return 0;
        } else
            out = a;
    }
    auto window = buildScene();
    // The screenshot is not given a window: it captures the screen, so the window has to be
    // showing first.
    window->makeKeyAndVisible();
    if (!EventInjector::screenshot(out)) {
        std::fprintf(stderr, "render_sample: cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("wrote %s (%g x %g points at %gx)\n", out.c_str(), Screen::mainScreen().bounds().size.width,
                Screen::mainScreen().bounds().size.height, Screen::mainScreen().scale());
    // Written with fputs so that a percent sign in a label's text is not read as a format.
    if (tree) std::fputs(ViewTreePrinter::print(*window).c_str(), stdout);
    return 0;
}
