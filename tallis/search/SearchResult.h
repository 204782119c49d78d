#pragma once
// One contact found by a name query. The caller that receives results owns
// them and deletes each one.
//
// A result listed as a value (SearchResultValues) may refer to its contact's name in the
// engine's record instead of holding a copy: such a name stays valid only until the
// engine next changes (a contact added, updated or removed, or the engine cleared).
// Readers take what they need from the values in the same turn on the engine's queue
// as the query; a result handed out on its own (new SearchResult) holds its own copy.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tallis {

class ISearchResult {
public:
    virtual int64_t getId() const = 0;
    virtual const std::u16string& getName() const = 0;
    // Matched parts of the name: consecutive (start, length) pairs in characters.
    virtual const std::vector<int16_t>& getHits() const = 0;
    virtual int32_t getReserved() const = 0;
    virtual int32_t getKeyKind() const = 0;
    virtual ~ISearchResult() = default;
    virtual bool isRotated() const = 0;
};

class SearchResult : public ISearchResult {
public:
    SearchResult(int32_t personId, int32_t keyKind, int32_t score)
        : personId_(personId), keyKind_(keyKind), score_(score) {}

    int64_t getId() const override { return personId_; }
    const std::u16string& getName() const override { return nameRef_ ? *nameRef_ : name_; }
    const std::vector<int16_t>& getHits() const override { return hits_; }
    int32_t getReserved() const override { return 0; }
    int32_t getKeyKind() const override { return keyKind_; }
    bool isRotated() const override { return rotated_ != 0; }

    // Starts over as a new result, keeping the hit list's room.
    void reset(int32_t personId, int32_t keyKind, int32_t score) {
        personId_ = personId;
        keyKind_ = keyKind;
        score_ = score;
        weight_ = 0;
        hits_.clear();
        name_.clear();
        nameRef_ = nullptr;
        rotated_ = 0;
    }

    int32_t personId() const { return personId_; }
    int32_t score() const { return score_; }
    int32_t weight() const { return weight_; }
    void setScore(int32_t score) { score_ = score; }
    void setWeight(int32_t weight) { weight_ = weight; }
    // Cleared and appended: within the kept room this is a plain copy.
    void setName(std::u16string_view name) {
        nameRef_ = nullptr;
        name_.clear();
        name_.append(name.data(), name.size());
    }
    // Refers to a name that outlives the result's use (see above) instead of copying it.
    void referName(const std::u16string& name) { nameRef_ = &name; }
    // Copies a referred name into the result, which then stands on its own.
    void keepName() {
        if (!nameRef_) return;
        name_ = *nameRef_;
        nameRef_ = nullptr;
    }
    void setRotated(bool rotated) { rotated_ = rotated ? 1 : 0; }
    std::vector<int16_t>& hits() { return hits_; }
    // Refilled: within the kept room the short list is appended in place, without a call.
    void setHits(const int16_t* from, size_t count) {
        if (count > hits_.capacity()) return assignHits(from, count);
        hits_.clear();
        for (size_t i = 0; i < count; ++i) hits_.push_back(from[i]);
    }
    void addHit(int32_t start, int32_t length) {
        hits_.push_back(static_cast<int16_t>(start));
        hits_.push_back(static_cast<int16_t>(length));
    }

private:
    [[gnu::noinline]] void assignHits(const int16_t* from, size_t count) { hits_.assign(from, from + count); }

    int32_t personId_;
    int32_t keyKind_;
    int32_t score_;
    int32_t weight_ = 0;
    std::vector<int16_t> hits_;
    std::u16string name_;
    const std::u16string* nameRef_ = nullptr;
    int32_t rotated_ = 0;
};

// Results of a name query as values, kept by the caller between queries so that their
// room is used again: the first `count` of `values`, ranked by `order`.
struct SearchResultValues {
    std::vector<SearchResult> values;
    size_t count = 0;
    std::vector<uint32_t> order;
};

}  // namespace tallis
