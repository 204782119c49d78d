#include "tools/screenreview/ScreenReview.h"

#include <algorithm>
#include <optional>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <unordered_map>

#include "platform/foundation/Files.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/ReviewExemptions.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

using platform::Color;
using platform::Point;
using platform::Rect;
using platform::View;

namespace screenreview {

namespace {

// Less than this much overlap (in points, both ways) is a shared edge, not a cover.
constexpr double kOverlapSlack = 1.0;
// How far a control may stick out before it counts (rounding of frames).
constexpr double kBoundsSlack = 0.5;

bool shown(const View& view) { return !view.isHidden() && view.alpha() > 0.01; }

// The product of the alphas of the view and its ancestors; 0 when one is hidden.
double visibleAlpha(const View& view) {
    double a = 1;
    for (const View* v = &view; v; v = v->superview().get()) {
        if (!shown(*v)) return 0;
        a *= v->alpha();
    }
    return a;
}

platform::Window* windowOf(const View& view) {
    const View* top = &view;
    while (auto s = top->superview()) top = s.get();
    return dynamic_cast<platform::Window*>(const_cast<View*>(top));
}

Rect toScreen(const View& view, const Rect& r) {
    Rect inWindow = view.convertRectToView(r, nullptr);
    platform::Window* w = windowOf(view);
    if (!w) return inWindow;
    Point a = w->convertPointToScreen(inWindow.origin);
    Point b = w->convertPointToScreen({inWindow.maxX(), inWindow.maxY()});
    return Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

bool insideWithSlack(const Rect& outer, const Rect& inner) {
    return inner.minX() >= outer.minX() - kBoundsSlack && inner.minY() >= outer.minY() - kBoundsSlack &&
           inner.maxX() <= outer.maxX() + kBoundsSlack && inner.maxY() <= outer.maxY() + kBoundsSlack;
}

bool overlapsMuch(const Rect& a, const Rect& b) {
    Rect i = a.intersection(b);
    return !i.isNull() && i.width() >= kOverlapSlack && i.height() >= kOverlapSlack;
}

const platform::Label* asTextLabel(const View& view) {
    auto* label = dynamic_cast<const platform::Label*>(&view);
    if (!label) return nullptr;
    bool hasText = label->attributedText() ? !label->attributedText()->string().empty() : !label->text().empty();
    return hasText ? label : nullptr;
}

// Controls are what a person reads or presses: text, buttons, switches, text fields.
bool isControl(const View& view) {
    return asTextLabel(view) || dynamic_cast<const platform::Button*>(&view) ||
           dynamic_cast<const platform::Switch*>(&view) || dynamic_cast<const platform::TextField*>(&view);
}

// The part of a control that it draws, in its own coordinates.
Rect controlRect(const View& view) {
    if (auto* label = asTextLabel(view)) return ScreenReview::textRect(*label);
    return view.bounds();
}

// Where a view and what is in it draw something, in screen points.
// What the view and its subviews paint on the screen, each cut to the clipping ancestors
// (a part outside a clipping view is not drawn).
void drawnRects(const View& view, std::vector<Rect>* out, std::optional<Rect> clip = std::nullopt, int depth = 0) {
    if (!shown(view) || depth > 12) return;
    auto paint = [&](Rect r) {
        if (clip) r = r.intersection(*clip);
        if (!r.isNull() && r.width() > 0 && r.height() > 0) out->push_back(r);
    };
    auto bg = view.backgroundColor();
    if ((bg && (bg->alpha >= 0.3 || bg->patternImage)) || view.borderWidth() > 0) {
        paint(toScreen(view, view.bounds()));
    } else if (auto* label = asTextLabel(view)) {
        paint(toScreen(view, ScreenReview::textRect(*label)));
    } else if (auto* image = dynamic_cast<const platform::ImageView*>(&view); image && image->image()) {
        paint(toScreen(view, view.bounds()));
    } else if (auto* button = dynamic_cast<const platform::Button*>(&view);
               button && (button->currentBackgroundImage())) {
        paint(toScreen(view, view.bounds()));
    } else if (dynamic_cast<const platform::Switch*>(&view) || dynamic_cast<const platform::TextField*>(&view)) {
        paint(toScreen(view, view.bounds()));
    }
    if (view.clipsToBounds()) {
        const Rect own = toScreen(view, view.bounds());
        clip = clip ? clip->intersection(own) : own;
        if (clip->isNull()) return;
    }
    for (const auto& sub : view.subviews()) drawnRects(*sub, out, clip, depth + 1);
}

// How much longer or taller than its label text may measure before it counts as cut
// (rounding of the measurer against frames).
constexpr double kCutSlack = 1.0;
// A picture drawn at more than this many times its size in either direction is stretched.
constexpr double kMaxStretch = 2.0;

bool isDrawnShape(const View& view) {
    if (auto* image = dynamic_cast<const platform::ImageView*>(&view)) return image->image() != nullptr;
    return view.cornerRadius() > 0 || view.borderWidth() > 0;
}

std::string labelString(const platform::Label& label) {
    return label.attributedText() ? label.attributedText()->string() : label.text();
}

// The keys of the string tables in the package, and their texts in the language in use.
struct StringTables {
    std::set<std::string> keys;
    std::map<std::string, std::string> current;
    std::string language;
    // The letters each icon font draws a glyph for (fonts/iconletters.tsv).
    std::map<std::string, std::set<std::string>> iconLetters;

    // Loaded again when the package or the language changes.
    static const StringTables& shared() {
        static std::string loadedFor;
        static StringTables tables;
        const std::string dir = platform::Files::resourcesDirectory();
        const std::string language = platform::Localization::currentLanguage();
        if (loadedFor == dir + "\n" + language) return tables;
        loadedFor = dir + "\n" + language;
        tables = [&] {
            StringTables t;
            t.language = language;
            for (const char* lang : {"zh-Hans", "en"}) {
                auto text = platform::Files::readTextFile(dir + "/" + lang + ".lproj/Localizable.strings");
                if (!text) continue;
                auto table = platform::Localization::parseStringsTable(*text);
                if (!table) continue;
                for (const auto& [k, v] : *table) {
                    t.keys.insert(k);
                    if (t.language == lang) t.current[k] = v;
                }
            }
            std::istringstream rows(platform::Files::readTextFile(dir + "/fonts/iconletters.tsv").value_or(""));
            for (std::string line; std::getline(rows, line);) {
                if (line.empty() || line[0] == '#') continue;
                std::istringstream row(line);
                std::string font, letter;
                if (std::getline(row, font, '\t') && std::getline(row, letter, '\t'))
                    t.iconLetters[font].insert(letter);
            }
            return t;
        }();
        return tables;
    }
};

// Text shaped like a key: lower-case words joined by underscores ("voip_need_register_again").
bool keyShaped(const std::string& text) {
    bool underscore = false, letter = false;
    for (char c : text) {
        if (c == '_') {
            underscore = true;
        } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) {
            letter = letter || (c >= 'a' && c <= 'z');
        } else {
            return false;
        }
    }
    return underscore && letter && text.front() != '_' && text.back() != '_';
}

// A number as a person reads it: digits with the usual separators ("+1 415 555 2671",
// "010-62345678"), at least three digits.
bool numberShaped(const std::string& text) {
    int digits = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c != ' ' && c != '-' && c != '+' && c != '(' && c != ')')
            return false;
    }
    return digits >= 3;
}

// The runs of Latin letters in a text.
std::vector<std::string> latinWords(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            word += c;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

struct Reviewer {
    std::vector<Finding> findings;
    Rect screen;
    std::unordered_map<const View*, std::vector<Rect>> drawnCache;

    const std::vector<Rect>& drawn(const View& v) {
        auto it = drawnCache.find(&v);
        if (it != drawnCache.end()) return it->second;
        std::vector<Rect> rects;
        drawnRects(v, &rects);
        return drawnCache.emplace(&v, std::move(rects)).first->second;
    }

    void add(const View& v, const char* rule, const std::string& detail) {
        findings.push_back({rule, ScreenReview::describe(v), detail});
    }

    static std::string rectText(const Rect& r) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "(%g, %g, %g, %g)", r.minX(), r.minY(), r.width(), r.height());
        return buf;
    }

    // The page a view went off the screen with, when it lies whole in a page slid sideways
    // (pushed aside by an open drawer): an ancestor as wide as the screen and within its
    // height, moved left or right. A person sees the part left on the screen; what the
    // screen's edge, or a view above the page clipping there, cuts off is not cut text.
    const View* slidPage(const View& v, const Rect& r) const {
        for (const View* a = v.superview().get(); a && !dynamic_cast<const platform::Window*>(a);
             a = a->superview().get()) {
            const Rect page = toScreen(*a, a->bounds());
            if (std::fabs(page.width() - screen.width()) > kBoundsSlack) continue;
            if (page.minY() < screen.minY() - kBoundsSlack || page.maxY() > screen.maxY() + kBoundsSlack) continue;
            if (std::fabs(page.minX() - screen.minX()) <= kBoundsSlack) continue;
            if (insideWithSlack(page, r)) return a;
        }
        return nullptr;
    }

    // Bounds: inside the parent, inside clipping ancestors that do not scroll, on the screen.
    // Answers the part of the control that shows (empty when none).
    Rect checkBounds(const View& v, const Rect& own) {
        Rect r = toScreen(v, own);
        Rect visible = r;
        // One finding a control: the first of parent, clipping ancestor, screen.
        bool exempt = platform::ReviewExemptions::reason(v, platform::kReviewBounds) != nullptr;
        auto parent = v.superview();
        if (parent && !exempt) {
            Rect local = v.convertRectToView(own, parent.get());
            Rect allowed = parent->bounds();
            if (auto* scroll = dynamic_cast<const platform::ScrollView*>(parent.get())) {
                allowed = Rect{0, 0, std::max(scroll->contentSize().width, allowed.width()),
                               std::max(scroll->contentSize().height, allowed.height())};
            }
            if (!insideWithSlack(allowed, local)) {
                add(v, "bounds", rectText(local) + " is not inside its parent's bounds " + rectText(allowed));
                exempt = true;
            }
        }
        const View* page = slidPage(v, r);
        bool abovePage = false;
        for (const View* a = parent.get(); a; a = a->superview().get()) {
            abovePage = abovePage || a == page;
            if (!a->clipsToBounds()) continue;
            Rect clip = toScreen(*a, a->bounds());
            bool scrolls = dynamic_cast<const platform::ScrollView*>(a) != nullptr;
            // What a scrolling ancestor nearer the control cuts off is the list's own cut (a row
            // half shown at the list's end): only what still shows is held against the others.
            if (!scrolls && !exempt && !abovePage && a != parent.get() && !insideWithSlack(clip, visible) &&
                visible.intersects(clip)) {
                add(v, "bounds", "cut by " + ScreenReview::describe(*a));
                exempt = true;
            }
            visible = visible.intersection(clip);
            if (visible.isNull()) return {};
        }
        if (!exempt && !page && !insideWithSlack(screen, visible) && visible.intersects(screen))
            add(v, "bounds", rectText(visible) + " is partly off the screen " + rectText(screen));
        Rect on = visible.intersection(screen);
        return on.isNull() ? Rect{} : on;
    }

    // Covers: views drawn later than the control or one of its ancestors, in its window.
    // Answers false when the control is covered whole (hidden under something).
    bool checkCovered(const View& v, const Rect& shownRect) {
        bool exempt = platform::ReviewExemptions::reason(v, platform::kReviewCovered) != nullptr;
        std::vector<std::pair<const View*, Rect>> overlaps;
        std::shared_ptr<View> parent;
        for (const View* child = &v; (parent = child->superview()); child = parent.get()) {
            const auto& subs = parent->subviews();
            auto it = std::find_if(subs.begin(), subs.end(), [&](const auto& s) { return s.get() == child; });
            if (it == subs.end()) continue;
            for (++it; it != subs.end(); ++it) {
                if (platform::ReviewExemptions::reason(**it, platform::kReviewOverlay)) continue;
                for (const Rect& d : drawn(**it)) {
                    if (d.contains(shownRect)) return false;  // covered whole: not on show
                    if (overlapsMuch(d, shownRect)) overlaps.push_back({it->get(), d});
                }
            }
        }
        if (!exempt && !overlaps.empty())
            add(v, "covered",
                "partly under " + ScreenReview::describe(*overlaps[0].first) + " at " + rectText(overlaps[0].second));
        return true;
    }

    // Text cut short. Shortened with an ellipsis is "cut": one line wider than the label, or
    // more lines than it shows, in a truncating mode. Characters lost with nothing to show
    // it are "lost": a line clipped at the label's edge, lines its frame does not draw (one
    // line high with the rest wrapped below it), and a number behind an ellipsis, as a
    // number that lost digits is another number.
    void checkCut(const View& v, const platform::Label& label) {
        if (platform::ReviewExemptions::reason(v, platform::kReviewBounds)) return;
        const Rect b = label.bounds();
        if (b.isEmpty()) return;
        const platform::TextStyle style = label.effectiveStyle();
        const platform::AttributedText text =
            label.attributedText() ? *label.attributedText() : platform::AttributedText(label.text());
        auto& measurer = platform::TextMeasurer::shared();
        const bool ellipsis = style.lineBreakMode == platform::LineBreakMode::TruncatingHead ||
                              style.lineBreakMode == platform::LineBreakMode::TruncatingMiddle ||
                              style.lineBreakMode == platform::LineBreakMode::TruncatingTail;
        const bool number = numberShaped(text.string());
        const char* shortened = ellipsis && !number ? "cut" : "lost";
        const char* how = !ellipsis ? "without an ellipsis" : number ? "behind an ellipsis" : "with an ellipsis";
        char buf[200];
        if (style.numberOfLines == 1) {
            platform::TextStyle one = style;
            const platform::Size natural = measurer.sizeOfText(text, one);
            if (natural.width > b.width() + kCutSlack) {
                std::snprintf(buf, sizeof buf, "text %g wide is cut to the label's %g %s", std::ceil(natural.width),
                              b.width(), how);
                add(v, shortened, buf);
                return;
            }
        } else {
            const int lines = measurer.lineCount(text, style, b.width());
            if (style.numberOfLines > 1 && lines > style.numberOfLines) {
                std::snprintf(buf, sizeof buf, "text of %d lines is cut to the label's %d %s", lines,
                              style.numberOfLines, how);
                add(v, shortened, buf);
                return;
            }
        }
        const platform::Size size = measurer.sizeOfText(text, style, b.width());
        // One line that overhangs a short label is drawn centred on it: only lines that do not
        // show whole count.
        platform::TextStyle one = style;
        one.numberOfLines = 1;
        const double lineHeight = measurer.sizeOfText(text, one, b.width()).height;
        if (size.height > b.height() + kCutSlack && size.height - b.height() > lineHeight / 2) {
            std::snprintf(buf, sizeof buf, "text %g high wraps onto lines its frame %g high does not draw",
                          std::ceil(size.height), b.height());
            add(v, "lost", buf);
        }
    }

    // A picture drawn at more than twice its size (a stretchable one with cap insets aside).
    void checkStretched(const View& v) {
        std::shared_ptr<platform::Image> image;
        Rect drawnAt;
        if (auto* iv = dynamic_cast<const platform::ImageView*>(&v); iv && iv->image()) {
            image = iv->isHighlighted() && iv->highlightedImage() ? iv->highlightedImage() : iv->image();
            drawnAt = platform::contentRectForMode(v.contentMode(), image->size(), v.bounds());
        } else if (auto* button = dynamic_cast<const platform::Button*>(&v);
                   button && button->currentBackgroundImage()) {
            image = button->currentBackgroundImage();
            drawnAt = button->backgroundRectForBounds(v.bounds());
        }
        if (!image) return;
        const platform::EdgeInsets caps = image->capInsets();
        if (caps.top > 0 || caps.left > 0 || caps.bottom > 0 || caps.right > 0) return;
        const platform::Size size = image->size();
        if (size.width <= 0 || size.height <= 0) return;
        // A picture one pixel across in a direction is a tile or a strip drawn to fill a
        // background that way (a 1x1 colour, a 1-pixel gradient): it may stretch that way.
        const bool oneColumn = image->pixelWidth() <= 1, oneRow = image->pixelHeight() <= 1;
        if ((!oneColumn && drawnAt.width() > kMaxStretch * size.width + kCutSlack) ||
            (!oneRow && drawnAt.height() > kMaxStretch * size.height + kCutSlack)) {
            char buf[160];
            std::snprintf(buf, sizeof buf, "picture %gx%g drawn at %gx%g", size.width, size.height, drawnAt.width(),
                          drawnAt.height());
            add(v, "stretched", buf);
        }
    }

    // A drawn shape cut: a picture by its own clipping view, any shape by a clipping ancestor
    // that does not scroll (a list cuts its rows at its ends by design).
    void checkShapeCut(const View& v) {
        if (platform::ReviewExemptions::reason(v, platform::kReviewBounds)) return;
        Rect own = v.bounds();
        if (auto* iv = dynamic_cast<const platform::ImageView*>(&v); iv && iv->image()) {
            const Rect drawnAt = platform::contentRectForMode(v.contentMode(), iv->image()->size(), v.bounds());
            if (v.clipsToBounds() && !insideWithSlack(own, drawnAt)) {
                add(v, "shape", "its picture " + rectText(drawnAt) + " is cut by its bounds " + rectText(own));
                return;
            }
            own = own.intersection(drawnAt);
            if (own.isNull()) return;
        }
        const Rect r = toScreen(v, own);
        Rect visible = r;
        const View* page = slidPage(v, r);
        for (const View* a = v.superview().get(); a; a = a->superview().get()) {
            if (a == page) return;
            if (!a->clipsToBounds()) continue;
            const Rect clip = toScreen(*a, a->bounds());
            if (dynamic_cast<const platform::ScrollView*>(a)) {
                visible = visible.intersection(clip);
                if (visible.isNull()) return;
                continue;
            }
            if (!insideWithSlack(clip, visible) && visible.intersects(clip)) {
                add(v, "shape", rectText(r) + " is cut by " + ScreenReview::describe(*a));
                return;
            }
            visible = visible.intersection(clip);
            if (visible.isNull()) return;
        }
    }

    // Sibling pictures and controls that overlap in part (one inside the other is a badge or
    // a text on its picture).
    void checkOverlaps(const View& parent) {
        std::vector<std::pair<const View*, Rect>> items;
        for (const auto& sub : parent.subviews()) {
            const View& s = *sub;
            if (!shown(s) || !(isControl(s) || isDrawnShape(s))) continue;
            if (platform::ReviewExemptions::reason(s, platform::kReviewOverlay) ||
                platform::ReviewExemptions::reason(s, platform::kReviewCovered))
                continue;
            Rect own = controlRect(s);
            if (own.isEmpty()) continue;
            items.push_back({&s, s.convertRectToView(own, const_cast<View*>(&parent))});
        }
        for (size_t i = 0; i < items.size(); ++i)
            for (size_t j = i + 1; j < items.size(); ++j) {
                const Rect& a = items[i].second;
                const Rect& b = items[j].second;
                if (!overlapsMuch(a, b) || a.contains(b) || b.contains(a)) continue;
                add(*items[j].first, "overlap", "overlaps its sibling " + ScreenReview::describe(*items[i].first));
            }
    }

    // A raw key of the string tables, a key-shaped text, or Latin words on a zh-Hans screen.
    void checkWords(const View& v, const platform::Label& label) {
        const std::string text = labelString(label);
        const StringTables& tables = StringTables::shared();
        if (auto it = tables.current.find(text); it != tables.current.end() && it->second != text) {
            add(v, "key", "shows the key of \"" + it->second + "\"");
            return;
        }
        if (keyShaped(text)) {
            add(v, "key", "shows a text shaped like a key");
            return;
        }
        // An icon letter draws its glyph; one the icon font has no glyph for draws the letter.
        if (auto icons = tables.iconLetters.find(label.effectiveStyle().font.name());
            icons != tables.iconLetters.end()) {
            std::string missing;
            for (const auto& w : latinWords(text))
                for (char c : w)
                    if (!icons->second.count(std::string(1, c)))
                        missing += (missing.empty() ? "" : " ") + std::string(1, c);
            if (!missing.empty()) add(v, "latin", "icon letters without a glyph, drawn as letters: " + missing);
            return;
        }
        if (tables.language != "zh-Hans") return;
        std::string bad;
        for (const auto& w : latinWords(text))
            if (!ScreenReview::latinWordAllowed(w)) bad += (bad.empty() ? "" : ", ") + w;
        if (!bad.empty()) add(v, "latin", "Latin on a zh-Hans screen: " + bad);
    }

    void checkContrast(const View& v, const platform::Label& label, const Rect& shownRect,
                       const platform::Image& behind, double scale) {
        if (platform::ReviewExemptions::reason(v, platform::kReviewContrast)) return;
        int x0 = std::max(0, static_cast<int>(std::floor(shownRect.minX() * scale)));
        int y0 = std::max(0, static_cast<int>(std::floor(shownRect.minY() * scale)));
        int x1 = std::min(behind.pixelWidth(), static_cast<int>(std::ceil(shownRect.maxX() * scale)));
        int y1 = std::min(behind.pixelHeight(), static_cast<int>(std::ceil(shownRect.maxY() * scale)));
        if (x1 <= x0 || y1 <= y0) return;
        // The colour most of the area behind the text has.
        std::unordered_map<uint32_t, int> counts;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) ++counts[behind.pixelAt(x, y)];
        uint32_t mode = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                            return a.second < b.second;
                        })->first;
        double a = ((mode >> 24) & 0xFF) / 255.0;
        auto channel = [&](int shift) { return a > 0 ? ((mode >> shift) & 0xFF) / 255.0 / a : 0.0; };
        Color bg = ScreenReview::over(Color(channel(16), channel(8), channel(0), a), Color::whiteColor());
        double alpha = visibleAlpha(v);
        // The screen behind was drawn without the label, its own background too: that lies
        // directly behind its text.
        if (auto own = label.backgroundColor(); own && !own->patternImage && own->alpha > 0)
            bg = ScreenReview::over(own->withAlpha(own->alpha * alpha), bg);

        std::vector<Color> colours;
        const platform::TextStyle style = label.effectiveStyle();
        if (label.attributedText())
            for (const auto& run : label.attributedText()->runs)
                if (!run.text.empty()) colours.push_back(run.color.value_or(style.color));
        if (colours.empty()) colours.push_back(style.color);
        for (const Color& c : colours) {
            Color fg = ScreenReview::over(c.withAlpha(c.alpha * alpha), bg);
            double ratio = ScreenReview::contrastRatio(fg, bg);
            if (ratio < ScreenReview::kMinimumContrast) {
                char buf[160];
                std::snprintf(buf, sizeof buf, "contrast %.2f:1 of text #%02X%02X%02X on #%02X%02X%02X", ratio,
                              int(std::lround(fg.red * 255)), int(std::lround(fg.green * 255)),
                              int(std::lround(fg.blue * 255)), int(std::lround(bg.red * 255)),
                              int(std::lround(bg.green * 255)), int(std::lround(bg.blue * 255)));
                add(v, "contrast", buf);
                break;
            }
        }
    }
};

void collectControls(const View& view, std::vector<const View*>* out) {
    if (!shown(view)) return;
    if (isControl(view)) out->push_back(&view);
    for (const auto& sub : view.subviews()) collectControls(*sub, out);
}

void collectShown(const View& view, std::vector<const View*>* out) {
    if (!shown(view)) return;
    out->push_back(&view);
    for (const auto& sub : view.subviews()) collectShown(*sub, out);
}

void collectTextLabels(View& view, std::vector<View*>* out) {
    if (!shown(view)) return;
    if (asTextLabel(view)) out->push_back(&view);
    for (const auto& sub : view.subviews()) collectTextLabels(*sub, out);
}

}  // namespace

bool ScreenReview::failsCheck(const std::string& rule) {
    // The rules whose findings are only reported while the pages' faults they find are mended:
    // none now, every rule fails the check.
    static const std::set<std::string> reportOnly = {};
    return !reportOnly.count(rule);
}

double ScreenReview::contrastRatio(const Color& a, const Color& b) {
    auto lin = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    auto lum = [&](const Color& c) {
        return 0.2126 * lin(std::clamp(c.red, 0.0, 1.0)) + 0.7152 * lin(std::clamp(c.green, 0.0, 1.0)) +
               0.0722 * lin(std::clamp(c.blue, 0.0, 1.0));
    };
    double la = lum(a), lb = lum(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Color ScreenReview::over(const Color& top, const Color& bottom) {
    double a = std::clamp(top.alpha, 0.0, 1.0);
    return Color(top.red * a + bottom.red * (1 - a), top.green * a + bottom.green * (1 - a),
                 top.blue * a + bottom.blue * (1 - a), 1);
}

Rect ScreenReview::textRect(const platform::Label& label) {
    const Rect b = label.bounds();
    const platform::TextStyle style = label.effectiveStyle();
    platform::Size size = label.attributedText()
                              ? platform::TextMeasurer::shared().sizeOfText(*label.attributedText(), style, b.width())
                              : platform::TextMeasurer::shared().sizeOfText(label.text(), style, b.width());
    double w = std::min(size.width, b.width()), h = std::min(size.height, b.height());
    if (w <= 0 || h <= 0) return {};
    double x = b.minX();
    switch (style.alignment) {
    case platform::TextAlignment::Center: x += (b.width() - w) / 2; break;
    case platform::TextAlignment::Right: x += b.width() - w; break;
    default: break;
    }
    return Rect{x, b.minY() + (b.height() - h) / 2, w, h};
}

std::string ScreenReview::describe(const View& view) {
    std::vector<std::string> parts;
    for (const View* v = &view; v && !dynamic_cast<const platform::Window*>(v); v = v->superview().get()) {
        std::string part = v->className();
        if (auto parent = v->superview()) {
            const auto& subs = parent->subviews();
            for (size_t i = 0; i < subs.size(); ++i)
                if (subs[i].get() == v) part += "[" + std::to_string(i) + "]";
        }
        if (v == &view) {
            std::string content = v->describeContent();
            if (!content.empty()) part += " " + content;
        }
        parts.push_back(part);
    }
    std::string out;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) out += (out.empty() ? "" : "/") + *it;
    return out;
}

namespace {

// The windows from the top-most one that covers the whole screen (a page, or an alert's
// dimmed layer): what lies under it is out of reach until it goes. Laid out.
std::vector<std::shared_ptr<platform::Window>> windowsOnShow(const Rect& screen) {
    std::vector<std::shared_ptr<platform::Window>> windows;
    for (const auto& w : platform::Application::sharedApplication().windows())
        if (w && !w->isHidden() && w->alpha() > 0.01) {
            if (toScreen(*w, w->bounds()).contains(screen)) windows.clear();
            windows.push_back(w);
        }
    for (const auto& w : windows) w->layoutIfNeeded();
    return windows;
}

}  // namespace

std::vector<Finding> ScreenReview::reviewTexts() {
    Reviewer r;
    r.screen = platform::Screen::mainScreen().bounds();
    for (const auto& w : windowsOnShow(r.screen)) {
        std::vector<const View*> all;
        collectShown(*w, &all);
        for (const View* v : all)
            if (auto* label = asTextLabel(*v); label && visibleAlpha(*v) > 0.01) r.checkWords(*v, *label);
    }
    return std::move(r.findings);
}

std::vector<Finding> ScreenReview::reviewScreen() {
    Reviewer r;
    const double scale = platform::Screen::mainScreen().scale();
    r.screen = platform::Screen::mainScreen().bounds();
    const auto windows = windowsOnShow(r.screen);

    // What lies behind the text: the screen drawn with every text label hidden.
    std::vector<View*> labels;
    for (const auto& w : windows) collectTextLabels(*w, &labels);
    // Made transparent, not hidden: a button lays out its title only while it shows.
    std::vector<double> alphas;
    for (View* l : labels) {
        alphas.push_back(l->alpha());
        l->setAlpha(0);
    }
    auto behind = platform::Renderer::renderScreen(scale);
    for (size_t i = 0; i < labels.size(); ++i) labels[i]->setAlpha(alphas[i]);

    for (const auto& w : windows) {
        std::vector<const View*> all;
        collectShown(*w, &all);
        for (const View* v : all) {
            if (visibleAlpha(*v) <= 0.01) continue;
            r.checkOverlaps(*v);
            if (isDrawnShape(*v) && !isControl(*v)) r.checkShapeCut(*v);
            r.checkStretched(*v);
            if (auto* label = asTextLabel(*v)) {
                r.checkCut(*v, *label);
                r.checkWords(*v, *label);
            }
        }
        std::vector<const View*> controls;
        collectControls(*w, &controls);
        for (const View* v : controls) {
            if (visibleAlpha(*v) <= 0.01) continue;
            Rect own = controlRect(*v);
            if (own.isEmpty()) {
                // Text with no room to show in.
                if (asTextLabel(*v) && v->bounds().isEmpty() &&
                    !platform::ReviewExemptions::reason(*v, platform::kReviewBounds))
                    r.add(*v, "bounds", "has text but an empty frame");
                continue;
            }
            Rect on = r.checkBounds(*v, own);
            if (on.isEmpty()) continue;
            if (!r.checkCovered(*v, on)) continue;
            if (auto* label = asTextLabel(*v); label && behind) r.checkContrast(*v, *label, on, *behind, scale);
        }
    }
    return std::move(r.findings);
}

}  // namespace screenreview
