/*
 * Turns a dictionary entry into a table row that shows a name and, if wanted, a dialling code. A
 * row is dequeued or built once with its fonts, colours and code label; then the texts are set on
 * each call, so a reused row shows the new entry.
 */
#include "app/settings/ui/assistant/CountryRows.h"

#include "app/settings/ui/assistant/AssistantRows.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/rows/FennickTableViewCell.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace CountryRows {

namespace {
// Marks the code label so that a reused cell can find it again.
constexpr int kCodeLabelTag = 4401;

// Checks the type at each step, so an entry that is no dictionary, a missing key or a value that
// is not a string all give "".
std::string field(const platform::Value& entry, const char* key) {
    if (!entry.isDictionary()) return "";
    const auto& d = entry.dictionaryValue();
    auto it = d.find(key);
    return it != d.end() && it->second.isString() ? it->second.stringValue() : "";
}
}  // namespace

std::string nameOf(const platform::Value& entry) { return field(entry, "name"); }
std::string codeOf(const platform::Value& entry) { return field(entry, "code"); }

// codeWidth counts only when a cell is created. A reused cell keeps the label it was built with,
// so one identifier should go with one width.
std::shared_ptr<FennickTableViewCell> countryCell(platform::TableView& table, const std::string& identifier,
                                                  const platform::Value& entry, double codeWidth) {
    auto cell = std::dynamic_pointer_cast<FennickTableViewCell>(table.dequeueReusableCellWithIdentifier(identifier));
    if (!cell) {
        cell = FennickTableViewCell::initWithStyle(platform::TableViewCellStyle::Default, identifier);
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::Gray);
        cell->textLabel()->setFont(platform::Font::systemFont(16));
        AssistantRows::colourTexts(cell->textLabel().get(), nullptr);
        if (codeWidth > 0) {
            // The right edge falls at screenWidth() - 220 + codeWidth: on a 320-point screen a
            // width of 100 spans x 100 to 200.
            auto code = std::make_shared<platform::Label>(
                platform::Rect{screenWidth() - 220, 0, codeWidth, cell->bounds().size.height});
            code->setTag(kCodeLabelTag);
            code->setTextAlignment(platform::TextAlignment::Right);
            code->setBackgroundColor(platform::Color::clearColor());
            code->setFont(platform::Font::systemFont(16));
            code->setTextColor(ZVDialerResourceManager::sharedManager().getUIColorFromNumberString(
                std::string("defaultCellMainText_color")));
            cell->contentView()->addSubview(code);
        }
    }
    cell->textLabel()->setText(nameOf(entry));
    // Rows built with a zero width have no such label, so the lookup gives null and only the name
    // is set.
    if (auto code = std::dynamic_pointer_cast<platform::Label>(cell->viewWithTag(kCodeLabelTag)))
        code->setText("+" + codeOf(entry));
    return cell;
}

}  // namespace CountryRows
