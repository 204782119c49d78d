#pragma once
// The call-log row of the dial-pad page: the contact row with caller identity, plus the
// call's time and day, a free-call glyph and a detail button that opens the contact or
// number page. It follows the list's edit mode and the page's reappearance through the
// notifications below (posted by the dial-pad page on the main thread). Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "app/dialer/ui/calllog/DetailButtonContactCell.h"
#include "app/gesture/GestureNotifications.h"

inline constexpr const char* N_EDIT_NOTIFICATION = "N_EDIT_NOTIFICATION";
inline constexpr const char* N_DONE_NOTIFICATION = "N_DONE_NOTIFICATION";

class CallLogCell : public DetailButtonContactCell {
public:
    static constexpr double kFadeDuration = 0.3;

    using DetailButtonContactCell::DetailButtonContactCell;
    std::string className() const override { return "CallLogCell"; }
    static std::shared_ptr<CallLogCell> initWithStyle(platform::TableViewCellStyle style,
                                                      const std::optional<std::string>& reuseIdentifier) {
        return make<CallLogCell>(style, reuseIdentifier);
    }
    // Makes "CallLogCell" known to ZVCreateCell.
    static void registerCellClass();

    void setDataToCell() override;
    void refreshWithEditingState(bool editing) override;
    bool selfSkinChange(const std::string& style) override;
    void layoutSubviews() override;

    void doWhenEditing();
    void doWhenDoneEditing();
    void dailerApper();

    const std::shared_ptr<platform::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<platform::Label>& dateLabel() const { return dateLabel_; }
    const std::shared_ptr<platform::Label>& voipLabel() const { return voipLabel_; }

protected:
    void setUp(bool useDefaultSelectedBackgroundColor) override;

private:
    void setVoipLabel(bool ifVoip);

    std::shared_ptr<platform::Label> timeLabel_, dateLabel_, voipLabel_;
};
