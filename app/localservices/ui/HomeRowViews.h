#pragma once
// Three small rows of the home page's list: the row template built from one section group
// (a factory hook and a draw hook, called once, in that order), the grey band a "separator"
// section puts between sections, and the closing footer text, which shows the record's
// alternative text on every fourth redraw.
#include <memory>

#include "app/localservices/IndexData.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

class BaseRowView : public platform::View {
public:
    explicit BaseRowView(const platform::Rect& frame) : platform::View(frame) {}
    // Makes the row and builds it: the factory hook's view (when there is one) is added,
    // then the draw hook runs.
    template <class Row>
    static std::shared_ptr<Row> make(const platform::Rect& frame) {
        auto row = std::make_shared<Row>(frame);
        row->build(frame);
        return row;
    }
    static std::shared_ptr<BaseRowView> initWithFrame(const platform::Rect& frame) { return make<BaseRowView>(frame); }
    std::string className() const override { return "BaseRowView"; }

    // The factory hook; none in the base.
    virtual std::shared_ptr<platform::View> createViewItemWithFrame(const platform::Rect&) { return nullptr; }
    // The draw hook; nothing in the base.
    virtual void drawView() {}
    void updateData(std::shared_ptr<SectionGroup> group) { itemData_ = std::move(group); }
    const std::shared_ptr<SectionGroup>& itemData() const { return itemData_; }

protected:
    void build(const platform::Rect& frame);

private:
    std::shared_ptr<SectionGroup> itemData_;
};

class SeparatorRowView : public platform::View {
public:
    static constexpr double kRowHeight = 7;

    explicit SeparatorRowView(const platform::Rect& frame);
    // The record and the index path are not kept: the band looks the same for every record.
    static std::shared_ptr<SeparatorRowView> initWithFrame(const platform::Rect& frame,
                                                           const std::shared_ptr<SectionBase>& data,
                                                           platform::IndexPath indexPath);
    std::string className() const override { return "SeparatorRowView"; }
};

class FooterRowView : public platform::Label {
public:
    static constexpr int kTag = 9;
    static constexpr double kRowHeight = 42;

    explicit FooterRowView(const platform::Rect& frame) : platform::Label(frame) {}
    static std::shared_ptr<FooterRowView> initWithFrame(const platform::Rect& frame,
                                                        std::shared_ptr<SectionFooter> data);
    std::string className() const override { return "FooterRowView"; }

    // The text for this redraw: the alternative on every fourth call of the data manager's
    // counter, the normal text otherwise and whenever the chosen text is empty.
    void drawView();

    const std::shared_ptr<SectionFooter>& sectionFooter() const { return sectionFooter_; }
    void setSectionFooter(std::shared_ptr<SectionFooter> footer) { sectionFooter_ = std::move(footer); }
    const std::shared_ptr<platform::Label>& footer() const { return footer_; }

private:
    std::shared_ptr<SectionFooter> sectionFooter_;
    std::shared_ptr<platform::Label> footer_;
};
