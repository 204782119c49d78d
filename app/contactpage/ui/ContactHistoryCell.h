#pragma once
// One call on the call-history page: the free-call or normal-call mark, the time of day,
// the number as stored and the duration. In editing mode the mark and texts move 40
// points right; the duration stays. Main thread only.
#include <memory>

#include "platform/ui/TableViewCell.h"

class CallLogDataModel;
namespace platform {
class Label;
}

class ContactHistoryCell : public platform::TableViewCell {
public:
    static std::shared_ptr<ContactHistoryCell> initWithStyleReuseIdentifierCallLogModel(
        platform::TableViewCellStyle style, const std::string& reuseIdentifier,
        const std::shared_ptr<CallLogDataModel>& call);
    using platform::TableViewCell::TableViewCell;
    std::string className() const override { return "ContactHistoryCell"; }

    void refreshView(const std::shared_ptr<CallLogDataModel>& call);
    void showBottomLine();
    void hideBottomLine();
    void layoutSubviews() override;

    const std::shared_ptr<platform::Label>& voipLabel() const { return voipLabel_; }
    const std::shared_ptr<platform::Label>& mainLabel() const { return mainLabel_; }
    const std::shared_ptr<platform::Label>& subLabel() const { return subLabel_; }
    const std::shared_ptr<platform::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<platform::View>& bottomLine() const { return bottomLine_; }

private:
    void build();
    bool inEditingTable() const;

    std::shared_ptr<platform::Label> voipLabel_;
    std::shared_ptr<platform::Label> mainLabel_;
    std::shared_ptr<platform::Label> subLabel_;
    std::shared_ptr<platform::Label> timeLabel_;
    std::shared_ptr<platform::View> bottomLine_;
};
