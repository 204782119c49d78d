#pragma once
// The section records of the local-services index. Every record answers whether it is
// to be shown now (`isValid`) and makes its valid copy: a copy keeping only what is valid
// at that moment, which is what a merged index holds. Records are read on the parsing
// queue and only read afterwards; they take no lock.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/localservices/IndexFilter.h"
#include "app/localservices/IndexItems.h"
#include "app/web/QXUrl.h"
#include "platform/foundation/Value.h"

class SectionBase {
public:
    virtual ~SectionBase() = default;
    // No filter, or the filter passes now.
    virtual bool isValid() const;
    // The base: a copy of the record.
    virtual std::shared_ptr<SectionBase> validCopy() const { return copy(); }
    virtual std::shared_ptr<SectionBase> copy() const { return std::make_shared<SectionBase>(*this); }

    std::optional<IndexFilter> filter;
};

class SectionSearch : public SectionBase {
public:
    static std::shared_ptr<SectionSearch> initWithJson(const platform::Value& json);
    std::shared_ptr<SectionBase> copy() const override { return std::make_shared<SectionSearch>(*this); }

    std::optional<std::string> tips;
    std::string input;
    QXUrl qxUrl;
};

class SectionNewCategory : public SectionBase {
public:
    // Reading also hands the overflow tiles (from the "more" tile's own on) to the data
    // manager's category extension list, when there are any.
    static std::shared_ptr<SectionNewCategory> initWithJson(const platform::Value& json);
    bool isValid() const override;
    std::shared_ptr<SectionBase> validCopy() const override;
    std::shared_ptr<SectionBase> copy() const override { return std::make_shared<SectionNewCategory>(*this); }

    std::optional<std::string> title;
    std::optional<int64_t> count;
    std::vector<std::shared_ptr<NewCategoryItem>> categories;
};

class SectionRecommend : public SectionBase {
public:
    // One entry per object of the list, kept whether valid or not.
    static std::shared_ptr<SectionRecommend> initWithArray(const platform::Value::Array& list);
    bool isValid() const override;
    std::shared_ptr<SectionBase> validCopy() const override;
    std::shared_ptr<SectionBase> copy() const override { return std::make_shared<SectionRecommend>(*this); }

    std::vector<std::shared_ptr<CategoryItem>> recommends;
};

class SectionCoupon : public SectionBase {
public:
    static std::shared_ptr<SectionCoupon> initWithJson(const platform::Value& json);
    bool isValid() const override { return coupon && coupon->isValid(); }
    std::shared_ptr<SectionBase> validCopy() const override;
    std::shared_ptr<SectionBase> copy() const override { return std::make_shared<SectionCoupon>(*this); }

    std::shared_ptr<CouponItem> coupon;
    bool isFirst = false;
    std::optional<std::string> title;
    std::optional<std::string> queryId;
};

class SectionSeparator : public SectionBase {
public:
    // From the section's "attrs" object: only its "filter".
    static std::shared_ptr<SectionSeparator> initWithJson(const platform::Value& attrs);
    std::shared_ptr<SectionBase> copy() const override { return std::make_shared<SectionSeparator>(*this); }
};

class SectionAnnouncement : public SectionBase {
public:
    static std::shared_ptr<SectionAnnouncement> initWithJson(const platform::Value& json);
    std::shared_ptr<SectionBase> copy() const override { return std::make_shared<SectionAnnouncement>(*this); }

    std::optional<std::string> style;
    std::optional<std::string> text;
    QXUrl qxUrl;
};

class SectionBanner : public SectionBase {
public:
    static std::shared_ptr<SectionBanner> initWithJson(const platform::Value& json);
    std::shared_ptr<SectionBase> copy() const override { return std::make_shared<SectionBanner>(*this); }

    std::optional<std::string> image;
    QXUrl qxUrl;
};

class SectionFooter : public SectionBase {
public:
    static std::shared_ptr<SectionFooter> initWithJson(const platform::Value& json);
    std::shared_ptr<SectionBase> copy() const override { return std::make_shared<SectionFooter>(*this); }

    std::optional<std::string> normal;
    std::optional<std::string> crazy;
};

class SectionFavourite : public SectionBase {
public:
    // Keeps the entries that are valid while it is read.
    static std::shared_ptr<SectionFavourite> initWithJson(const platform::Value& json);
    bool isValid() const override;
    std::shared_ptr<SectionBase> validCopy() const override;
    std::shared_ptr<SectionBase> copy() const override { return std::make_shared<SectionFavourite>(*this); }

    std::optional<std::string> title;
    std::vector<std::shared_ptr<FavouriteItem>> favouriteItems;
};

// The classic category block, shown three entries a row by the collapsible row.
class SectionCategory : public SectionBase {
public:
    static std::shared_ptr<SectionCategory> initWithJson(const platform::Value& json);
    bool isValid() const override;
    std::shared_ptr<SectionBase> validCopy() const override;
    std::shared_ptr<SectionBase> copy() const override { return std::make_shared<SectionCategory>(*this); }
    // (entries + 2) / 3.
    int getRowCount() const;
    // 42 points times the width scale, cut to a whole number.
    static int getRowHeight();

    std::optional<std::string> name;
    std::optional<std::string> style;
    std::vector<std::shared_ptr<CategoryItem>> items;
    bool isOpened = false;
};
