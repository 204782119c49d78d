#pragma once
// One contact found by a name query. The caller that receives results owns
// them and deletes each one.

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
    const std::u16string& getName() const override { return name_; }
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
        rotated_ = 0;
    }

    int32_t personId() const { return personId_; }
    int32_t score() const { return score_; }
    int32_t weight() const { return weight_; }
    void setScore(int32_t score) { score_ = score; }
    void setWeight(int32_t weight) { weight_ = weight; }
    // Cleared and appended: within the kept room this is a plain copy.
    void setName(std::u16string_view name) {
        name_.clear();
        name_.append(name.data(), name.size());
    }
    void setRotated(bool rotated) { rotated_ = rotated ? 1 : 0; }
    std::vector<int16_t>& hits() { return hits_; }
    // Cleared and refilled: within the kept room a few plain stores (hit lists are short).
    void setHits(const int16_t* from, size_t count) {
        hits_.clear();
        if (hits_.capacity() < count) hits_.reserve(count);
        for (size_t i = 0; i < count; ++i) hits_.push_back(from[i]);
    }
    void addHit(int32_t start, int32_t length) {
        hits_.push_back(static_cast<int16_t>(start));
        hits_.push_back(static_cast<int16_t>(length));
    }

private:
    int32_t personId_;
    int32_t keyKind_;
    int32_t score_;
    int32_t weight_ = 0;
    std::vector<int16_t> hits_;
    std::u16string name_;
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
