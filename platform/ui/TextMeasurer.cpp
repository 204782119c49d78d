#include "platform/ui/TextMeasurer.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <sys/stat.h>

#include "platform/ui/CairoAccess.h"
#include "platform/ui/FontMap.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/base/Mutex.h"

// Fontconfig keeps the fonts it loads behind offset-encoded pointers that leak checkers
// cannot follow; they live as long as the process's font configuration. The script
// engine of the web views keeps its process-wide tables the same way.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libjavascriptcoregtk-4.1.so\n";
}

namespace platform {

std::string AttributedText::string() const {
    std::string s;
    for (const auto& r : runs) s += r.text;
    return s;
}

struct TextMeasurer::Impl {
    FcConfig* config = nullptr;
    PangoFontMap* fontMap = nullptr;
    PangoContext* measureContext = nullptr;
    cairo_font_options_t* options = nullptr;

    PangoContext* newContext() {
        PangoContext* ctx = pango_font_map_create_context(fontMap);
        // No hinting and no rounding: positions scale linearly, so a layout measured in
        // points breaks its lines at the same places when drawn at 2x or 3x.
        pango_cairo_context_set_font_options(ctx, options);
        pango_context_set_round_glyph_positions(ctx, FALSE);
        return ctx;
    }

    static PangoFontDescription* describe(const Font& font) {
        auto entry = FontMap::shared().lookup(font.name());
        if (!entry) entry = FontMap::shared().lookup(FontMap::kSystemFont);
        PangoFontDescription* d = pango_font_description_new();
        pango_font_description_set_family(d, entry ? entry->families.c_str() : "sans-serif");
        pango_font_description_set_weight(d, static_cast<PangoWeight>(entry ? entry->weight : 400));
        pango_font_description_set_style(d, entry && entry->italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
        pango_font_description_set_absolute_size(d, std::max(font.pointSize(), 0.0) * PANGO_SCALE);
        return d;
    }

    static guint16 c16(double v) { return static_cast<guint16>(std::lround(std::clamp(v, 0.0, 1.0) * 65535)); }

    // Pango shapes the rest of an item again for every line it breaks off it, so a long
    // text without break opportunities (a run of digits or letters) costs the square of
    // its length. Items end where a font attribute does: a long text gets its font again
    // in pieces of about kPiece bytes, which changes nothing drawn but keeps the layout
    // linear in the text's length. A piece ends after white space where one is near,
    // otherwise between two characters that do not join.
    static constexpr size_t kPiece = 1024;

    static void addPieces(PangoAttrList* attrs, const std::string& all, const std::vector<const Font*>& fontAt,
                          const std::vector<size_t>& runEnds, const TextStyle& st) {
        const int chars = g_utf8_strlen(all.data(), static_cast<gssize>(all.size()));
        std::vector<PangoLogAttr> logAttrs(static_cast<size_t>(chars) + 1);
        pango_get_log_attrs(all.data(), static_cast<int>(all.size()), -1, pango_language_get_default(), logAttrs.data(),
                            chars + 1);
        // The byte offset of each character boundary.
        std::vector<size_t> offsets;
        offsets.reserve(static_cast<size_t>(chars) + 1);
        for (const char* p = all.data(); p < all.data() + all.size(); p = g_utf8_next_char(p))
            offsets.push_back(static_cast<size_t>(p - all.data()));
        offsets.push_back(all.size());

        size_t run = 0, begin = 0, c = 0;
        while (begin < all.size()) {
            while (runEnds[run] <= begin) ++run;
            size_t limit = std::min(runEnds[run], begin + kPiece);
            size_t end = runEnds[run];
            if (limit < end) {
                // The last boundary at or before the limit: after white space in the
                // second half of the piece, else any place a cursor may stand.
                while (c + 1 < offsets.size() && offsets[c + 1] <= limit) ++c;
                size_t white = 0, cursor = 0;
                for (size_t k = c; k > 0 && offsets[k] > begin; --k) {
                    if (!cursor && logAttrs[k].is_cursor_position) cursor = offsets[k];
                    if (logAttrs[k - 1].is_white && offsets[k] >= begin + kPiece / 2) {
                        white = offsets[k];
                        break;
                    }
                    if (offsets[k] < begin + kPiece / 2 && cursor) break;
                }
                end = white ? white : cursor ? cursor : offsets[c];  // a character boundary at least
            }
            PangoFontDescription* d = describe(fontAt[run] ? *fontAt[run] : st.font);
            PangoAttribute* a = pango_attr_font_desc_new(d);
            pango_font_description_free(d);
            a->start_index = static_cast<guint>(begin);
            a->end_index = static_cast<guint>(end);
            pango_attr_list_insert(attrs, a);
            begin = end;
        }
    }

    // The layout that both measuring and drawing use.
    static PangoLayout* build(PangoContext* ctx, const AttributedText& text, const TextStyle& st, double maxWidth) {
        PangoLayout* layout = pango_layout_new(ctx);
        std::string all;
        PangoAttrList* attrs = pango_attr_list_new();
        std::vector<const Font*> fontAt;  // each run's own font, null for the paragraph's
        std::vector<size_t> runEnds;
        for (const auto& run : text.runs) {
            if (all.size() >= kMostShownBytes) break;
            guint start = static_cast<guint>(all.size());
            if (all.size() + run.text.size() <= kMostShownBytes) {
                all += run.text;
            } else {
                size_t take = kMostShownBytes - all.size();
                while (take > 0 && (static_cast<unsigned char>(run.text[take]) & 0xC0) == 0x80) --take;
                all.append(run.text, 0, take);
            }
            guint end = static_cast<guint>(all.size());
            fontAt.push_back(run.font && !(*run.font == st.font) ? &*run.font : nullptr);
            runEnds.push_back(end);
            auto add = [&](PangoAttribute* a) {
                a->start_index = start;
                a->end_index = end;
                pango_attr_list_insert(attrs, a);
            };
            if (run.font && !(*run.font == st.font)) {
                PangoFontDescription* d = describe(*run.font);
                add(pango_attr_font_desc_new(d));
                pango_font_description_free(d);
            }
            if (run.color) {
                add(pango_attr_foreground_new(c16(run.color->red), c16(run.color->green), c16(run.color->blue)));
                add(pango_attr_foreground_alpha_new(std::max<guint16>(1, c16(run.color->alpha))));
            }
            if (run.underline) add(pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        }
        if (all.size() > kPiece) addPieces(attrs, all, fontAt, runEnds, st);
        pango_layout_set_text(layout, all.data(), static_cast<int>(all.size()));
        PangoFontDescription* d = describe(st.font);
        pango_layout_set_font_description(layout, d);
        pango_font_description_free(d);
        pango_layout_set_attributes(layout, attrs);
        pango_attr_list_unref(attrs);

        bool singleClipped = st.numberOfLines == 1 && st.lineBreakMode == LineBreakMode::Clip;
        if (std::isfinite(maxWidth) && !singleClipped) {
            pango_layout_set_width(layout, static_cast<int>(std::max(maxWidth, 0.0) * PANGO_SCALE));
            pango_layout_set_wrap(layout,
                                  st.lineBreakMode == LineBreakMode::CharWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
            if (st.numberOfLines > 0) {
                PangoEllipsizeMode e = PANGO_ELLIPSIZE_NONE;
                if (st.lineBreakMode == LineBreakMode::TruncatingHead) e = PANGO_ELLIPSIZE_START;
                if (st.lineBreakMode == LineBreakMode::TruncatingTail) e = PANGO_ELLIPSIZE_END;
                if (st.lineBreakMode == LineBreakMode::TruncatingMiddle) e = PANGO_ELLIPSIZE_MIDDLE;
                if (e != PANGO_ELLIPSIZE_NONE) {
                    pango_layout_set_ellipsize(layout, e);
                    pango_layout_set_height(layout, -st.numberOfLines);
                }
            }
        }
        switch (st.alignment) {
        case TextAlignment::Center: pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER); break;
        case TextAlignment::Right: pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT); break;
        case TextAlignment::Justified: pango_layout_set_justify(layout, TRUE); break;
        default: pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT); break;
        }
        if (st.lineSpacing > 0) pango_layout_set_spacing(layout, static_cast<int>(st.lineSpacing * PANGO_SCALE));
        return layout;
    }

    // Width and height of the lines that are shown (numberOfLines limits them).
    static Size visibleSize(PangoLayout* layout, const TextStyle& st, double maxWidth) {
        int lines = pango_layout_get_line_count(layout);
        int shown = st.numberOfLines > 0 ? std::min(lines, st.numberOfLines) : lines;
        double width = 0, bottom = 0;
        PangoLayoutIter* it = pango_layout_get_iter(layout);
        int i = 0;
        do {
            if (i >= shown) break;
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(it, nullptr, &logical);
            int y0, y1;
            pango_layout_iter_get_line_yrange(it, &y0, &y1);
            width = std::max(width, static_cast<double>(logical.width) / PANGO_SCALE);
            bottom = static_cast<double>(y1) / PANGO_SCALE;
            ++i;
        } while (pango_layout_iter_next_line(it));
        pango_layout_iter_free(it);
        if (std::isfinite(maxWidth)) width = std::min(width, std::max(maxWidth, 0.0));
        return {width, bottom};
    }
};

TextMeasurer::TextMeasurer() : impl_(std::make_unique<Impl>()) {
    // Pango matches fonts on threads of its own, started with the font map, and meets them
    // only under GLib's futex locks; fontconfig publishes the tables it makes on first use
    // with atomics. Neither is seen by a thread checker, so what those threads would make
    // first is made here, before the font map starts them: the entries of fontconfig's name
    // table for the pattern elements pango adds beyond fontconfig's own, the configuration,
    // and the defaults every pattern substitution reads (languages, program name).
    for (const char* element : {"pangoversion", "pangogravity"}) FcNameGetObjectType(element);
    FcConfig* config = FcConfigCreate();
    int loaded = 0;
    for (const auto& file : FontMap::shared().files()) {
        struct stat st;
        if (stat(file.c_str(), &st) == 0 &&
            FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file.c_str())))
            ++loaded;
        else
            std::fprintf(stderr, "font map: cannot load %s\n", file.c_str());
    }
    // One of pango's threads runs FcInit, which loads the machine's whole configuration
    // unless fontconfig already has a current one. Ours, made current, is the only one the
    // text engine uses: nothing else is loaded.
    if (loaded == 0 || !FcConfigSetCurrent(config)) {
        FcConfigDestroy(config);
        config = nullptr;
        FcInit();  // the machine's fonts, loaded here rather than on pango's thread
    }
    if (FcPattern* pattern = FcPatternCreate()) {
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcPatternDestroy(pattern);
    }
    impl_->fontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    if (config) {
        impl_->config = config;
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(impl_->fontMap), config);
    }
    impl_->options = cairo_font_options_create();
    cairo_font_options_set_hint_style(impl_->options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(impl_->options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(impl_->options, CAIRO_ANTIALIAS_GRAY);
    impl_->measureContext = impl_->newContext();
}

TextMeasurer::~TextMeasurer() {
    g_object_unref(impl_->measureContext);
    g_object_unref(impl_->fontMap);
    cairo_font_options_destroy(impl_->options);
    if (impl_->config) FcConfigDestroy(impl_->config);
}

TextMeasurer& TextMeasurer::shared() {
    static TextMeasurer* m = new TextMeasurer();  // lives for the process
    return *m;
}

Size TextMeasurer::sizeOfText(const AttributedText& text, const TextStyle& style, double maxWidth) {
    if (text.string().empty()) return {0, 0};
    MutexLock lock(mutex_);
    PangoLayout* layout = Impl::build(impl_->measureContext, text, style, maxWidth);
    Size s = Impl::visibleSize(layout, style, maxWidth);
    g_object_unref(layout);
    return s;
}

Size TextMeasurer::sizeOfText(const std::string& text, const TextStyle& style, double maxWidth) {
    return sizeOfText(AttributedText(text), style, maxWidth);
}

Size TextMeasurer::sizeOfText(const std::string& text, const Font& font, double maxWidth, LineBreakMode mode,
                              int numberOfLines) {
    TextStyle st;
    st.font = font;
    st.lineBreakMode = mode;
    st.numberOfLines = numberOfLines;
    return sizeOfText(AttributedText(text), st, maxWidth);
}

int TextMeasurer::lineCount(const AttributedText& text, const TextStyle& style, double maxWidth) {
    if (text.string().empty()) return 0;
    MutexLock lock(mutex_);
    TextStyle unlimited = style;
    unlimited.numberOfLines = 0;
    PangoLayout* layout = Impl::build(impl_->measureContext, text, unlimited, maxWidth);
    int n = pango_layout_get_line_count(layout);
    g_object_unref(layout);
    return n;
}

void TextMeasurer::drawText(GraphicsContext& ctx, const AttributedText& text, const TextStyle& style,
                            const Rect& rect) {
    if (text.string().empty()) return;
    MutexLock lock(mutex_);
    cairo_t* cr = CairoAccess::cairo(ctx);
    PangoContext* pc = impl_->newContext();
    pango_cairo_update_context(cr, pc);
    PangoLayout* layout = Impl::build(pc, text, style, rect.size.width);
    Size shown = Impl::visibleSize(layout, style, rect.size.width);
    double x = rect.origin.x;
    if (pango_layout_get_width(layout) < 0) {  // one clipped line: align by hand
        if (style.alignment == TextAlignment::Center) x += (rect.size.width - shown.width) / 2;
        if (style.alignment == TextAlignment::Right) x += rect.size.width - shown.width;
    }
    cairo_save(cr);
    cairo_rectangle(cr, rect.origin.x, rect.origin.y, rect.size.width, std::min(shown.height, rect.size.height));
    cairo_clip(cr);
    Color c = style.color.clamped();
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha * ctx.alpha());
    cairo_move_to(cr, x, rect.origin.y);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
    g_object_unref(layout);
    g_object_unref(pc);
}

void TextMeasurer::drawText(GraphicsContext& ctx, const std::string& text, const TextStyle& style, const Rect& rect) {
    drawText(ctx, AttributedText(text), style, rect);
}

size_t TextMeasurer::shownBytes(const std::string& text) {
    if (text.size() <= kMostShownBytes) return text.size();
    size_t take = kMostShownBytes;
    while (take > 0 && (static_cast<unsigned char>(text[take]) & 0xC0) == 0x80) --take;
    return take;
}

std::vector<TextMeasurer::Line> TextMeasurer::linesOf(const std::string& text, size_t begin, size_t end,
                                                      const TextStyle& style, double maxWidth) {
    std::vector<Line> out;
    MutexLock lock(mutex_);
    TextStyle unlimited = style;
    unlimited.numberOfLines = 0;
    PangoLayout* layout =
        Impl::build(impl_->measureContext, AttributedText(text.substr(begin, end - begin)), unlimited, maxWidth);
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    do {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(it);
        int y0, y1;
        pango_layout_iter_get_line_yrange(it, &y0, &y1);
        out.push_back({begin + static_cast<size_t>(line->start_index), static_cast<size_t>(line->length),
                       static_cast<double>(y1 - y0) / PANGO_SCALE});
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
    g_object_unref(layout);
    return out;
}

void TextMeasurer::drawLines(GraphicsContext& ctx, const std::string& text, size_t begin, size_t end,
                             const TextStyle& style, double maxWidth, const Point& origin, const Rect& clip) {
    MutexLock lock(mutex_);
    cairo_t* cr = CairoAccess::cairo(ctx);
    PangoContext* pc = impl_->newContext();
    pango_cairo_update_context(cr, pc);
    TextStyle unlimited = style;
    unlimited.numberOfLines = 0;
    PangoLayout* layout = Impl::build(pc, AttributedText(text.substr(begin, end - begin)), unlimited, maxWidth);
    cairo_save(cr);
    cairo_rectangle(cr, clip.origin.x, clip.origin.y, clip.size.width, clip.size.height);
    cairo_clip(cr);
    Color c = style.color.clamped();
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha * ctx.alpha());
    cairo_move_to(cr, origin.x, origin.y);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
    g_object_unref(layout);
    g_object_unref(pc);
}

FontMetrics TextMeasurer::metrics(const Font& font) {
    MutexLock lock(mutex_);
    PangoFontDescription* d = Impl::describe(font);
    PangoFontMetrics* m = pango_context_get_metrics(impl_->measureContext, d, nullptr);
    FontMetrics out;
    out.ascender = static_cast<double>(pango_font_metrics_get_ascent(m)) / PANGO_SCALE;
    out.descender = -static_cast<double>(pango_font_metrics_get_descent(m)) / PANGO_SCALE;
    int h = pango_font_metrics_get_height(m);
    out.lineHeight = h > 0 ? static_cast<double>(h) / PANGO_SCALE : out.ascender - out.descender;
    pango_font_metrics_unref(m);
    pango_font_description_free(d);
    return out;
}

void TextMeasurer::addFontFile(const std::string& path) {
    MutexLock lock(mutex_);
    if (!impl_->config) return;  // the machine's fonts are in use
    if (FcConfigAppFontAddFile(impl_->config, reinterpret_cast<const FcChar8*>(path.c_str())))
        pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(impl_->fontMap));
}

}  // namespace platform
