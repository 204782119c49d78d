#pragma once
// One bonus event in the history: its time and a coloured sentence saying what was gained
// or spent, with a thin line at the bottom.
#include <memory>
#include <optional>
#include <string>

#include "app/foundation/history/C2CHistoryInfo.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextMeasurer.h"

namespace platform {
class Label;
}

class ZuviStreamCell : public platform::TableViewCell {
public:
    ZuviStreamCell(platform::TableViewCellStyle style, std::optional<std::string> reuseIdentifier);
    static std::shared_ptr<ZuviStreamCell> initWithStyleReuseIdentifierInfo(platform::TableViewCellStyle style,
                                                                            std::optional<std::string> reuseIdentifier,
                                                                            const C2CHistoryInfo& info);
    std::string className() const override { return "ZuviStreamCell"; }
    void layoutSubviews() override;

    void setData(const C2CHistoryInfo& info);

    // The event's time ("yyyy-MM-dd HH:mm", device zone), its amount text and its sentence
    // in coloured runs.
    static std::string timeText(const C2CHistoryInfo& info);
    static std::string amountText(const C2CHistoryInfo& info);
    static platform::AttributedText sentence(const C2CHistoryInfo& info);

    const std::shared_ptr<platform::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<platform::Label>& mainLabel() const { return mainLabel_; }

private:
    void build();
    std::shared_ptr<platform::Label> timeLabel_, mainLabel_;
    std::shared_ptr<platform::View> line_;
};
