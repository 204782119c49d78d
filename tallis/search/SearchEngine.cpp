#include "tallis/search/SearchEngine.h"

#include <algorithm>

namespace tallis {

namespace {

const char* const kAlphabets[] = {
    "abcdefghijklmnopqrstuvwxyz1234567890$ ",
    "abcdefghijklmnopqrstuvwxyz1234567890-;,./*#$ ",
};
constexpr size_t kMaxKeyLength = 399;
constexpr size_t kKeyGramLimit = 5000 / 3;     // a gram and its separator take three units
constexpr size_t kKeywordGramLimit = 1000 / 3;
constexpr size_t kMaxKeywordGrams = 9;

}  // namespace

void KeyStoreOwner::setSlot(int32_t slot, const IContactRecord* record) {
  if (slot < 0) return;
  if (static_cast<size_t>(slot) >= flags_.size()) flags_.resize(static_cast<size_t>(slot) + 1, 0);
  uint8_t flags = 0;
  if (record) {
    flags = kLive;
    if (record->isEnabled()) flags |= kEnabled;
    if (record->hasNumber()) flags |= kHasNumber;
    if (record->getWeight() > 0) flags |= kWeighted;
  }
  flags_[static_cast<size_t>(slot)] = flags;
}

bool makeGrams(const char16_t* s, size_t n, bool wrap, size_t maxGrams, std::vector<Gram>& out) {
  out.clear();
  if (n == 0) return true;
  bool complete = true;
  auto write = [&](char16_t a, char16_t b) {
    if (out.size() >= maxGrams) {
      complete = false;
      return;
    }
    out.push_back({a, b});
  };
  char16_t previous = u'$';
  char16_t wordInitial = s[0];
  bool spaceSeen = false;
  for (size_t i = 0; i < n; ++i) {
    if (s[i] == u' ') {
      if (i >= 1 && i + 1 < n) {
        write(wordInitial, s[i + 1]);
        wordInitial = s[i + 1];
      }
      spaceSeen = true;
    } else {
      write(previous, s[i]);
      previous = s[i];
    }
  }
  if (wrap) {
    if (spaceSeen) write(wordInitial, s[0]);
    else if (n >= 2) write(s[n - 1], s[0]);
  }
  return complete;
}

int hashCompareStr_u16char(const std::u16string& gram, const GramRecord& record) {
  return gram.compare(record.gram) < 0 ? -1 : (gram == record.gram ? 0 : 1);
}

int hashCompareRecord_u16char(const GramRecord& a, const GramRecord& b) { return hashCompareStr_u16char(a.gram, b); }

SearchEngine::SearchEngine(int alphabetIndex, const KeyStoreOwner* owner) : owner_(owner) {
  alphabet_ = kAlphabets[alphabetIndex == 1 ? 1 : 0];
  base_ = static_cast<int>(alphabet_.size());
  int largest = 0;
  for (char c : alphabet_) largest = std::max(largest, static_cast<int>(static_cast<unsigned char>(c)));
  charPosition_.assign(static_cast<size_t>(largest) + 1, -1);
  for (int i = 0; i < base_; ++i) charPosition_[static_cast<unsigned char>(alphabet_[i])] = i;
  head_.assign(static_cast<size_t>(base_ * base_ + 1), -1);
  coded_.reserve(50);
  ordered_.reserve(50);
  items_.reserve(100);
  ready_ = true;
}

int SearchEngine::gramCode(const Gram& gram) const {
  auto position = [&](char16_t c) { return c < charPosition_.size() ? charPosition_[c] : -1; };
  int a = position(gram[0]);
  int b = position(gram[1]);
  if (a < 0 || b < 0) return -1;
  return a * base_ + b;
}

void SearchEngine::addPosting(const Gram& gram, uint32_t entry) {
  auto append = [entry](std::vector<uint32_t>& list) {
    if (list.empty() || list.back() != entry) list.push_back(entry);
  };
  int code = gramCode(gram);
  if (code >= 0) {
    int32_t& head = head_[static_cast<size_t>(code)];
    if (head < 0) {
      head = static_cast<int32_t>(coded_.size());
      coded_.push_back({std::u16string(gram.begin(), gram.end()), {}});
    }
    append(coded_[static_cast<size_t>(head)].postings);
    return;
  }
  std::u16string text(gram.begin(), gram.end());
  auto it = std::lower_bound(ordered_.begin(), ordered_.end(), text,
                             [](const GramRecord& r, const std::u16string& g) { return hashCompareStr_u16char(g, r) > 0; });
  if (it == ordered_.end() || hashCompareStr_u16char(text, *it) != 0) it = ordered_.insert(it, {text, {}});
  append(it->postings);
}

const std::vector<uint32_t>* SearchEngine::findPostings(const Gram& gram) const {
  int code = gramCode(gram);
  if (code >= 0) {
    int32_t head = head_[static_cast<size_t>(code)];
    return head < 0 ? nullptr : &coded_[static_cast<size_t>(head)].postings;
  }
  std::u16string text(gram.begin(), gram.end());
  auto it = std::lower_bound(ordered_.begin(), ordered_.end(), text,
                             [](const GramRecord& r, const std::u16string& g) { return hashCompareStr_u16char(g, r) > 0; });
  if (it == ordered_.end() || hashCompareStr_u16char(text, *it) != 0) return nullptr;
  return &it->postings;
}

int64_t SearchEngine::insertKey(const std::u16string& key, int32_t item) {
  uint32_t entry = static_cast<uint32_t>(item);
  std::vector<Gram> grams;
  makeGrams(key.data(), key.size(), true, kKeyGramLimit, grams);
  for (const Gram& g : grams) addPosting(g, entry);
  // Every character after the first can also begin a match.
  if (!key.empty()) {
    Gram current{u'$', key[0]};
    for (size_t k = 1; k < key.size(); ++k) {
      if (key[k] != u' ') current = {u'$', key[k]};
      addPosting(current, entry);
    }
  }
  return entry;
}

int SearchEngine::addKey(const ContactIndexRecord& record, const std::u16string& key, int kind) {
  int32_t item = static_cast<int32_t>(items_.size());
  maxKeyLength_ = std::max(maxKeyLength_, static_cast<int32_t>(key.size()));
  items_.push_back({record.record().getId(), kind, record.slot, static_cast<int32_t>(key.size())});
  return insertKey(key, item) >= 0 ? 1 : 0;
}

int SearchEngine::addContactKeys(const ContactIndexRecord& record, int kinds) {
  if (!ready_) return 0;
  std::vector<std::u16string> letters, digits;
  std::u16string lettersFull, lettersInitials, digitsFull, digitsInitials;
  auto addVariant = [&](int variant, int kindBase) {
    record.renderTokens(0, variant, letters);
    record.renderTokens(1, variant, digits);
    joinKeys(letters, kMaxKeyLength, lettersFull, lettersInitials);
    joinKeys(digits, kMaxKeyLength, digitsFull, digitsInitials);
    int ok = 1;
    if (kinds == 0 || kinds == 2) {
      ok &= addKey(record, lettersFull, kindBase + 0);
      ok &= addKey(record, lettersInitials, kindBase + 2);
    }
    if (kinds == 0 || kinds == 1) {
      ok &= addKey(record, digitsFull, kindBase + 1);
      ok &= addKey(record, digitsInitials, kindBase + 3);
    }
    return ok;
  };
  if (!addVariant(kPrimaryReadings, 0)) return 0;
  int polyphones = record.polyphoneCount();
  if (polyphones >= 1 && !addVariant(kAllSecondReadings, 4)) return 0;
  if (polyphones >= 2) {
    if (!addVariant(kFirstPolyphoneOnly, 12)) return 0;
    if (!addVariant(kSecondPolyphoneOnly, 8)) return 0;
  }
  return 1;
}

int SearchEngine::addKindKeys(const ContactIndexRecord& record, int kinds) {
  KeyList keys;
  record.getKeys(keys, static_cast<unsigned>(kinds));
  int result = 1;
  for (const auto& [key, kind] : keys) result = addKey(record, key, kind);
  return result;
}

int SearchEngine::removeContact(int32_t) { return 1; }

int SearchEngine::query(const std::u16string& keyword, int maxCount, int minScoreThousandths, bool requireEnabled,
                        bool requireNumber) {
  cursor_ = 0;
  queryLength_ = keyword.size();
  outputs_.clear();
  if (maxCount <= 0) return 0;
  search(keyword, static_cast<size_t>(maxCount), minScoreThousandths / 1000, requireEnabled, requireNumber);
  return outputs_.empty() ? 0 : 1;
}

void SearchEngine::search(const std::u16string& keyword, size_t maxCount, int minScore, bool requireEnabled,
                          bool requireNumber) {
  const size_t length = keyword.size();
  const double bonus = length <= 2 ? 15.0 - 5.0 * static_cast<double>(length) : 0.0;
  std::vector<Gram> grams;
  makeGrams(keyword.data(), length, false, kKeywordGramLimit, grams);
  if (grams.size() > kMaxKeywordGrams) grams.resize(kMaxKeywordGrams);
  const int n = static_cast<int>(grams.size());
  gramCount_ = n;
  std::vector<const std::vector<uint32_t>*> lists;
  for (const Gram& g : grams)
    if (const auto* list = findPostings(g); list && !list->empty()) lists.push_back(list);
  candidates_.clear();
  if (lists.empty()) return;

  // A candidate's score depends only on its shared gram count h, its key length k
  // and whether the weight bonus applies, so candidates are counted in buckets of
  // (h, k, bonus) and only the best buckets are ever sorted.
  const size_t stride = static_cast<size_t>(maxKeyLength_) + 1;
  const size_t bucketCount = (static_cast<size_t>(n) + 1) * stride * 2;
  bucketSizes_.assign(bucketCount, 0);
  auto addCandidate = [&](uint32_t entry, int32_t h) {
    const Item& item = items_[entry];
    const int32_t k = item.keyLength;
    h = std::min(h, k);
    const bool weighted = bonus != 0.0 && owner_ && (owner_->slotFlags(item.slot) & KeyStoreOwner::kWeighted);
    const uint32_t bucket = static_cast<uint32_t>((static_cast<size_t>(h) * stride + static_cast<size_t>(k)) * 2 +
                                                  (weighted ? 1 : 0));
    ++bucketSizes_[bucket];
    candidates_.push_back({entry, bucket});
  };
  if (lists.size() == 1) {
    candidates_.reserve(lists[0]->size());
    for (uint32_t e : *lists[0]) addCandidate(e, 1);
  } else {
    // h counts the lists that hold an entry.
    if (hitCounts_.size() < items_.size()) hitCounts_.resize(items_.size(), 0);
    touched_.clear();
    for (const auto* list : lists)
      for (uint32_t e : *list)
        if (hitCounts_[e]++ == 0) touched_.push_back(e);
    candidates_.reserve(touched_.size());
    for (uint32_t e : touched_) {
      addCandidate(e, hitCounts_[e]);
      hitCounts_[e] = 0;
    }
  }

  // Score = bonus + 2h / (2(n - h) + p), p = 0.2k up to k = 10, else 3 + 0.15(k - 10).
  struct Level { double score; uint32_t bucket; };
  std::vector<Level> levels;
  bucketScores_.resize(bucketCount);
  for (uint32_t b = 0; b < bucketCount; ++b) {
    if (!bucketSizes_[b]) continue;
    const double weighted = (b & 1) ? bonus : 0.0;
    const double k = static_cast<double>((b / 2) % stride);
    const double h = static_cast<double>((b / 2) / stride);
    const double p = k <= 10 ? 0.2 * k : 3.0 + 0.15 * (k - 10);
    bucketScores_[b] = weighted + 2.0 * h / (2.0 * (n - h) + p);  // n - h first: no cancellation
    levels.push_back({bucketScores_[b], b});
  }
  std::sort(levels.begin(), levels.end(), [](const Level& a, const Level& b) { return a.score > b.score; });

  // Best first (equal scores by entry): take the best levels holding at least
  // a chunk of candidates, order them and walk; take further levels only when
  // the filters leave the walk short.
  const size_t chunk = std::max<size_t>(maxCount * 2, 64);
  std::vector<uint8_t> inRound(bucketCount, 0);
  std::vector<std::pair<double, uint32_t>> selected;
  for (size_t next = 0; next < levels.size() && outputs_.size() < maxCount;) {
    size_t taken = 0;
    std::fill(inRound.begin(), inRound.end(), 0);
    while (next < levels.size() && (taken < chunk || levels[next].score == levels[next - 1].score)) {
      inRound[levels[next].bucket] = 1;
      taken += bucketSizes_[levels[next].bucket];
      ++next;
    }
    selected.clear();
    selected.reserve(taken);
    for (const Candidate& c : candidates_)
      if (inRound[c.bucket]) selected.emplace_back(bucketScores_[c.bucket], c.entry);
    std::sort(selected.begin(), selected.end(), [](const auto& a, const auto& b) {
      return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    for (const auto& [score, entry] : selected) {
      if (outputs_.size() >= maxCount) break;
      const Item& item = items_[entry];
      if (requireEnabled || requireNumber) {
        uint8_t flags = owner_ ? owner_->slotFlags(item.slot) : 0;
        if (!(flags & KeyStoreOwner::kLive) || (requireEnabled && !(flags & KeyStoreOwner::kEnabled)) ||
            (requireNumber && !(flags & KeyStoreOwner::kHasNumber)))
          continue;
      }
      if (score >= minScore) outputs_.push_back({static_cast<int32_t>(entry), static_cast<int32_t>(score * 1000)});
    }
  }
}

int SearchEngine::fetchResults(std::vector<ISearchResult*>& out, int count, std::vector<int32_t>* slots) {
  int made = 0;
  while (cursor_ < outputs_.size() && made < count) {
    const Output& o = outputs_[cursor_++];
    const Item& item = items_[static_cast<size_t>(o.item)];
    if (static_cast<size_t>(item.keyLength) < queryLength_) continue;
    out.push_back(new SearchResult(item.personId, item.kind, o.score));
    if (slots) slots->push_back(item.slot);
    ++made;
  }
  return made;
}

}  // namespace tallis
