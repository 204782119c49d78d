#pragma once
// The one text engine: the same pango layout measures text and draws it, so that height
// rules computed by pages and the pixels drawn always agree.
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/base/Mutex.h"

namespace platform {

class GraphicsContext;

enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncatingHead, TruncatingTail, TruncatingMiddle };
enum class TextAlignment { Left, Center, Right, Justified, Natural };

struct TextRun {
    std::string text;
    std::optional<Font> font;    // the paragraph's font when absent
    std::optional<Color> color;  // the paragraph's colour when absent
    bool underline = false;
};

// Text in runs of their own font and colour.
struct AttributedText {
    std::vector<TextRun> runs;
    AttributedText() = default;
    explicit AttributedText(std::string text) { runs.push_back({std::move(text), {}, {}, false}); }
    std::string string() const;
};

struct TextStyle {
    Font font = Font::systemFont(17);
    Color color = Color::blackColor();
    TextAlignment alignment = TextAlignment::Left;
    LineBreakMode lineBreakMode = LineBreakMode::WordWrap;
    int numberOfLines = 0;  // 0: as many as needed
    double lineSpacing = 0;
};

struct FontMetrics {
    double ascender = 0, descender = 0, lineHeight = 0;
};

class TextMeasurer {
public:
    static TextMeasurer& shared();
    static constexpr double kUnbounded = std::numeric_limits<double>::infinity();

    // Size the text takes with lines broken at maxWidth (unbounded: one line per paragraph).
    Size sizeOfText(const std::string& text, const TextStyle& style, double maxWidth = kUnbounded);
    Size sizeOfText(const AttributedText& text, const TextStyle& style, double maxWidth = kUnbounded);
    Size sizeOfText(const std::string& text, const Font& font, double maxWidth = kUnbounded,
                    LineBreakMode mode = LineBreakMode::WordWrap, int numberOfLines = 0);
    // Lines the text breaks into at that width, before numberOfLines limits them.
    int lineCount(const AttributedText& text, const TextStyle& style, double maxWidth);

    // Draws the text from the top of rect, broken and aligned within its width; lines past
    // numberOfLines or below the rectangle are not drawn.
    void drawText(GraphicsContext& ctx, const AttributedText& text, const TextStyle& style, const Rect& rect);
    void drawText(GraphicsContext& ctx, const std::string& text, const TextStyle& style, const Rect& rect);

    // Text laid out a paragraph at a time, for a view that edits a long text: the lines of
    // text[begin, end), a paragraph or its tail from one of its line starts, as the whole
    // text's layout breaks them. Offsets are bytes of text; heights add up to the height
    // sizeOfText gives the whole text.
    struct Line {
        size_t start = 0, length = 0;
        double height = 0;
    };
    std::vector<Line> linesOf(const std::string& text, size_t begin, size_t end, const TextStyle& style,
                              double maxWidth);
    // Draws text[begin, end) laid out as linesOf lays it out, its top left at origin, clipped to clip.
    void drawLines(GraphicsContext& ctx, const std::string& text, size_t begin, size_t end, const TextStyle& style,
                   double maxWidth, const Point& origin, const Rect& clip);
    // More text than a phone shows in many screens: a longer text is measured and drawn
    // up to here, so that laying out an outside text of megabytes stays bounded.
    static constexpr size_t kMostShownBytes = 65536;
    // How much of the text is measured and drawn: all of it up to kMostShownBytes, cut
    // between two characters.
    static size_t shownBytes(const std::string& text);

    FontMetrics metrics(const Font& font);
    void addFontFile(const std::string& path);

    ~TextMeasurer();

private:
    TextMeasurer();
    struct Impl;
    Mutex mutex_;  // pango and fontconfig objects are not safe across threads
    std::unique_ptr<Impl> impl_ GUARDED_BY(mutex_);
};

}  // namespace platform
