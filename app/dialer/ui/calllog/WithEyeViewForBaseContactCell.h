#pragma once
// The contact row of the dial pad's two lists: a name line (with the missed-call count), a
// number line with the number's location, and for numbers of no contact a caller-type
// sticker fed by caller identification. The row's tap and swipe actions come from its own
// PanContactsCellStrategy. Call-log rows set ifCalllogCell and lay themselves out; search
// rows switch both highlights on and keep the layout here. Main thread only.
#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/uikit/controls/ZVDrawRichDelegate.h"
#include "app/calllog/ui/BaseContactCell.h"

struct ContactsRowData;
struct ShownNumber;

class WithEyeViewForBaseContactCell : public BaseContactCell {
public:
    using BaseContactCell::BaseContactCell;
    std::string className() const override { return "WithEyeViewForBaseContactCell"; }
    static std::shared_ptr<WithEyeViewForBaseContactCell> initWithStyle(
        platform::TableViewCellStyle style, const std::optional<std::string>& reuseIdentifier) {
        return make<WithEyeViewForBaseContactCell>(style, reuseIdentifier);
    }

    // Name, number and sticker from currentData, in that order: the name step decides the
    // number highlighting, the sticker step measures the number line.
    void setDataToCell() override;
    void layoutSubviews() override;
    bool selfSkinChange(const std::string& style) override;
    bool colorfulOperationStrip() const override { return false; }

    // The caller-identity texts of a record: empty unless it has a useful identity and the
    // SIM is Chinese.
    static std::string callerIDName(const ContactsRowData& data);
    static std::string callerIDType(const ContactsRowData& data);
    // The number line's text: the number in the display grouping, with its location when
    // locations are shown.
    static std::string numberStringNumberCallerNameCallerType(int32_t personID, const std::string& number,
                                                              const std::string& callerName,
                                                              const std::string& callerType);
    // The elements' widths added one by one, each sum cut to whole points.
    static int32_t markStickerXOf(const ZVRichElements& elements);
    // The skin colour of a caller-type text; black for a type outside the five.
    static platform::Color colorOfCallerType(const std::string& type);

    bool ifCalllogCell() const { return ifCalllogCell_; }
    void setIfCalllogCell(bool on) { ifCalllogCell_ = on; }
    int32_t markStickerX() const { return markStickerX_; }
    // The table's edit mode, as the list tells the row.
    bool isEditing() const { return editing_; }
    void setEditing(bool editing) override;

protected:
    void setUp(bool useDefaultSelectedBackgroundColor) override;

private:
    void drawName(const ContactsRowData& data);
    void drawNumber(const ContactsRowData& data);
    void drawMark(const ContactsRowData& data);
    ZVRichElements numberElements(const ContactsRowData& data) const;
    // The record's number grouped for display, with the search hit's range carried onto it.
    static ShownNumber shownNumber(const ContactsRowData& data);

    int32_t markStickerX_ = 0;
    bool ifCalllogCell_ = false;
    bool editing_ = false;
};
