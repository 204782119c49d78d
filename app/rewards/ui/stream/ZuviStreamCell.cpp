/*
 * Turns one history record into the two texts and the rule line of a table cell. The factory
 * creates the subviews once and then fills them; setData can run again on the same cell and
 * replaces both texts. The texts come from static functions that touch no cell state, and
 * sentence() uses amountText() both to compose the words and to find the amount again for
 * colouring. Colours are looked up by style name in the skin, each with a fixed fallback.
 */
#include "app/rewards/ui/stream/ZuviStreamCell.h"

#include <cstdlib>
#include <vector>

#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Label.h"

namespace {

// A style name the skin has no colour for gives the fallback, so callers always get a usable
// colour.
platform::Color styleColor(const char* style, const platform::Color& fallback) {
    return ZVDialerResourceManager::getColorForStyle(style).value_or(fallback);
}

}  // namespace

ZuviStreamCell::ZuviStreamCell(platform::TableViewCellStyle style, std::optional<std::string> reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {}

std::shared_ptr<ZuviStreamCell> ZuviStreamCell::initWithStyleReuseIdentifierInfo(
    platform::TableViewCellStyle style, std::optional<std::string> reuseIdentifier, const C2CHistoryInfo& info) {
    auto cell = std::make_shared<ZuviStreamCell>(style, std::move(reuseIdentifier));
    // The labels must exist before setData writes to them through their pointers, so build comes
    // first.
    cell->build();
    cell->setData(info);
    return cell;
}

void ZuviStreamCell::build() {
    setBackgroundColor(platform::Color::clearColor());
    auto label = [&](double y) {
        auto l = std::make_shared<platform::Label>(platform::Rect{16, y, frame().size.width - 32, 20});
        l->setFont(platform::Font::systemFont(14));
        l->setBackgroundColor(platform::Color::clearColor());
        l->setTextAlignment(platform::TextAlignment::Left);
        contentView()->addSubview(l);
        return l;
    };
    timeLabel_ = label(14);
    timeLabel_->setTextColor(styleColor("stream_timelabel_text_color", platform::Color::grayColor()));
    mainLabel_ = label(38);
    line_ = std::make_shared<platform::View>(platform::Rect{0, 71.5, frame().size.width, 0.5});
    line_->setBackgroundColor(styleColor("stream_line_color", platform::Color::lightGrayColor()));
    contentView()->addSubview(line_);
}

// The frames from build use the width at creation; here they follow the current bounds. The labels
// keep 16 points free on both sides, and the line sticks to the bottom edge: a height of 72 puts
// it at 71.5.
void ZuviStreamCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const auto size = bounds().size;
    timeLabel_->setFrame({16, 14, size.width - 32, 20});
    mainLabel_->setFrame({16, 38, size.width - 32, 20});
    line_->setFrame({0, size.height - 0.5, size.width, 0.5});
}

void ZuviStreamCell::setData(const C2CHistoryInfo& info) {
    timeLabel_->setText(timeText(info));
    mainLabel_->setAttributedText(sentence(info));
}

std::string ZuviStreamCell::timeText(const C2CHistoryInfo& info) {
    return platform::DateFormatter::format(static_cast<double>(info.datetime), "yyyy-MM-dd HH:mm");
}

std::string ZuviStreamCell::amountText(const C2CHistoryInfo& info) {
    // Traffic drops its sign because the sentence itself says gained or spent: -30 reads "30MB".
    // Other bonuses are seconds shown as whole minutes with their sign, so 150 reads "2分钟".
    if (info.bonusType == 1) return std::to_string(std::abs(static_cast<int64_t>(info.bonus))) + "MB";
    // Integer division truncates towards zero: −90 s reads −1.
    return std::to_string(info.bonus / 60) + "分钟";
}

platform::AttributedText ZuviStreamCell::sentence(const C2CHistoryInfo& info) {
    const std::string t1 = platform::L("stream_sharelabel_title1"), t2 = platform::L("stream_sharelabel_title2"),
                      t3 = platform::L("stream_sharelabel_title3"), t4 = platform::L("stream_sharelabel_title4");
    const std::string amount = amountText(info);
    const bool traffic = info.bonusType == 1;
    const bool spending = traffic && info.bonus < 0;
    std::string text;
    if (spending)
        text = t4 + amount + t3;
    else if (traffic)
        text = t1 + info.eventName + t2 + amount + t3;
    else
        text = t1 + info.eventName + t2 + amount;

    const platform::Color plain = styleColor("stream_mainlabel_text_color", platform::Color::darkGrayColor());
    const platform::Color first = styleColor("stream_mainlabel_first_color", platform::Color::blackColor());
    const platform::Color second = styleColor("stream_mainlabel_second_color", platform::Color::blackColor());
    const platform::Color third = styleColor("stream_mainlabel_third_color", platform::Color::blackColor());
    // One colour per byte; each piece is found in the sentence (T3 from the end).
    std::vector<platform::Color> colours(text.size(), plain);
    // Later calls overwrite earlier colours. An empty piece or one that is not in this sentence is
    // skipped, so all title pieces can be passed whichever form was built.
    auto paint = [&](const std::string& piece, const platform::Color& c, bool last = false) {
        if (piece.empty()) return;
        const size_t at = last ? text.rfind(piece) : text.find(piece);
        if (at == std::string::npos) return;
        for (size_t i = at; i < at + piece.size(); ++i) colours[i] = c;
    };
    paint(t1, plain);
    paint(t2, plain);
    paint(t4, plain);
    if (spending) {
        paint(amount, first);
    } else {
        paint(info.eventName, first);
        paint(amount, traffic ? third : second);
    }
    paint(t3, plain, true);

    platform::AttributedText out;
    size_t start = 0;
    // Equal neighbouring bytes merge into one run. The index goes one past the last byte to flush
    // the final run, and the size test comes first so that colours is not read there. An empty
    // text gives no runs.
    for (size_t i = 1; i <= text.size(); ++i) {
        if (i == text.size() || !(colours[i] == colours[start])) {
            out.runs.push_back({text.substr(start, i - start), std::nullopt, colours[start], false});
            start = i;
        }
    }
    return out;
}
