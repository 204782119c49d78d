// The lenient reading of a damaged property list, and the reading and writing of stores
// that keep what a damaged file still holds.
//
// Binary: the trailer and offset table lead to every object; an object that does not read
// whole (its bytes zeroed or cut, a reference out of range or back to an object being
// read) costs its own entry of the dictionary or array holding it when that container is
// one of the top levels asked for, and fails the whole container below them.
// XML: the entries of the top dictionary or array are taken one by one, each read whole
// by the strict parser; after a damaged stretch, reading goes on at the next key, and keys
// found inside a container whose opening was lost are left out.
#include <cstring>
#include <set>
#include <string_view>

#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"

namespace platform {

namespace {

constexpr double kSeconds1970To2001 = 978307200.0;
constexpr int kMostDepth = 512;

class BinaryReader {
public:
    BinaryReader(const uint8_t* data, size_t size, int levels) : d_(data), size_(size), levels_(levels) {}

    std::optional<Value> read() {
        if (size_ < 8 + 32 || std::memcmp(d_, "bplist00", 8) != 0) return std::nullopt;
        const uint8_t* t = d_ + size_ - 32;
        offsetSize_ = t[6];
        refSize_ = t[7];
        count_ = be(t + 8, 8);
        const uint64_t top = be(t + 16, 8);
        tableAt_ = be(t + 24, 8);
        if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8 || count_ == 0 || top >= count_ ||
            tableAt_ < 8 || tableAt_ > size_ - 32 || count_ > (size_ - 32 - tableAt_) / offsetSize_)
            return std::nullopt;
        return object(top, 0);
    }

private:
    static uint64_t be(const uint8_t* p, size_t n) {
        uint64_t v = 0;
        for (size_t i = 0; i < n; ++i) v = v << 8 | p[i];
        return v;
    }

    // Where an object's bytes begin; 0 for none (offsets point past the header and before
    // the offset table).
    uint64_t offsetOf(uint64_t index) const {
        const uint64_t at = be(d_ + tableAt_ + index * offsetSize_, offsetSize_);
        return at >= 8 && at < tableAt_ ? at : 0;
    }

    // A length held in the marker's low nibble, or in an integer object after it.
    bool length(uint64_t* at, uint8_t low, uint64_t* out) const {
        if (low != 0x0F) {
            *out = low;
            return true;
        }
        if (*at >= tableAt_ || (d_[*at] & 0xF0) != 0x10) return false;
        const size_t n = size_t{1} << (d_[*at] & 0x0F);
        if (n > 8 || *at + 1 + n > tableAt_) return false;
        *out = be(d_ + *at + 1, n);
        *at += 1 + n;
        return true;
    }

    std::optional<Value> object(uint64_t index, int depth) {
        if (index >= count_ || depth > kMostDepth || !reading_.insert(index).second) return std::nullopt;
        auto value = objectAt(offsetOf(index), depth);
        reading_.erase(index);
        return value;
    }

    std::optional<Value> objectAt(uint64_t at, int depth) {
        if (at == 0) return std::nullopt;
        const uint8_t marker = d_[at++];
        const uint8_t low = marker & 0x0F;
        switch (marker >> 4) {
        case 0x0:
            // No writer of these stores writes null or fill: zeroed bytes read as null.
            if (marker == 0x08 || marker == 0x09) return Value(marker == 0x09);
            return std::nullopt;
        case 0x1: {
            const size_t n = size_t{1} << low;
            if (n > 16 || at + n > tableAt_) return std::nullopt;
            // Sixteen bytes hold an unsigned 64-bit value in their low half.
            const uint64_t v = be(d_ + at + (n == 16 ? 8 : 0), n == 16 ? 8 : n);
            return Value(static_cast<int64_t>(v));
        }
        case 0x2: {
            if ((low != 2 && low != 3) || at + (size_t{1} << low) > tableAt_) return std::nullopt;
            if (low == 2) {
                const auto bits = static_cast<uint32_t>(be(d_ + at, 4));
                float f;
                std::memcpy(&f, &bits, 4);
                return Value(static_cast<double>(f));
            }
            const uint64_t bits = be(d_ + at, 8);
            double v;
            std::memcpy(&v, &bits, 8);
            return Value(v);
        }
        case 0x3: {
            if (marker != 0x33 || at + 8 > tableAt_) return std::nullopt;
            const uint64_t bits = be(d_ + at, 8);
            double v;
            std::memcpy(&v, &bits, 8);
            return Value::date(kSeconds1970To2001 + v);
        }
        case 0x4:
        case 0x5:
        case 0x6:
        case 0x7: {
            uint64_t n = 0;
            if (!length(&at, low, &n)) return std::nullopt;
            const uint64_t bytes = (marker >> 4) == 0x6 ? n * 2 : n;
            if (n > tableAt_ || at + bytes > tableAt_) return std::nullopt;
            const uint8_t* p = d_ + at;
            if ((marker >> 4) == 0x4) return Value::data(p, bytes);
            std::string text;
            if ((marker >> 4) == 0x6) {
                for (uint64_t i = 0; i < n; ++i) {
                    uint32_t c = static_cast<uint32_t>(p[2 * i] << 8 | p[2 * i + 1]);
                    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n) {
                        const uint32_t low16 = static_cast<uint32_t>(p[2 * i + 2] << 8 | p[2 * i + 3]);
                        if (low16 < 0xDC00 || low16 > 0xDFFF) return std::nullopt;
                        c = 0x10000 + ((c - 0xD800) << 10) + (low16 - 0xDC00);
                        ++i;
                    } else if (c >= 0xD800 && c <= 0xDFFF) {
                        return std::nullopt;
                    }
                    if (c == 0) return std::nullopt;
                    if (c < 0x80) {
                        text.push_back(static_cast<char>(c));
                    } else if (c < 0x800) {
                        text.push_back(static_cast<char>(0xC0 | c >> 6));
                        text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
                    } else if (c < 0x10000) {
                        text.push_back(static_cast<char>(0xE0 | c >> 12));
                        text.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
                        text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
                    } else {
                        text.push_back(static_cast<char>(0xF0 | c >> 18));
                        text.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
                        text.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
                        text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
                    }
                }
            } else {
                text.assign(reinterpret_cast<const char*>(p), bytes);
                // Text with a NUL in it is zeroed bytes, not a stored string.
                if (text.find('\0') != std::string::npos) return std::nullopt;
            }
            return Value(std::move(text));
        }
        case 0xA:
        case 0xD: {
            uint64_t n = 0;
            if (!length(&at, low, &n)) return std::nullopt;
            const bool dictionary = (marker >> 4) == 0xD;
            const uint64_t refs = dictionary ? n * 2 : n;
            if (n > tableAt_ || at + refs * refSize_ > tableAt_) return std::nullopt;
            auto ref = [&](uint64_t i) { return be(d_ + at + i * refSize_, refSize_); };
            const bool entryByEntry = depth < levels_;
            if (!dictionary) {
                Value::Array array;
                for (uint64_t i = 0; i < n; ++i) {
                    auto e = object(ref(i), depth + 1);
                    if (e)
                        array.push_back(std::move(*e));
                    else if (!entryByEntry)
                        return std::nullopt;
                }
                return Value(std::move(array));
            }
            Value::Dictionary entries;
            for (uint64_t i = 0; i < n; ++i) {
                auto key = object(ref(i), depth + 1);
                auto e = key && key->isString() ? object(ref(n + i), depth + 1) : std::nullopt;
                if (e)
                    entries[key->stringValue()] = std::move(*e);
                else if (!entryByEntry)
                    return std::nullopt;
            }
            return Value(std::move(entries));
        }
        default: return std::nullopt;  // UIDs and sets: no store here writes them
        }
    }

    const uint8_t* d_;
    size_t size_;
    int levels_;
    size_t offsetSize_ = 0, refSize_ = 0;
    uint64_t count_ = 0, tableAt_ = 0;
    std::set<uint64_t> reading_;  // the objects on the way down, so that a loop ends
};

// The element starting at `at` (a '<'): its end, one past its closing '>'; npos when it
// does not close.
size_t elementEnd(std::string_view text, size_t at) {
    size_t nameEnd = at + 1;
    while (nameEnd < text.size() && text[nameEnd] != '>' && text[nameEnd] != '/' && text[nameEnd] != ' ') ++nameEnd;
    const std::string_view name = text.substr(at + 1, nameEnd - at - 1);
    const size_t close = text.find('>', at);
    if (name.empty() || close == std::string_view::npos) return std::string_view::npos;
    if (text[close - 1] == '/') return close + 1;
    const std::string open = "<" + std::string(name), end = "</" + std::string(name) + ">";
    int depth = 1;
    size_t pos = close + 1;
    while (depth > 0) {
        const size_t next = text.find('<', pos);
        if (next == std::string_view::npos) return std::string_view::npos;
        if (text.compare(next, end.size(), end) == 0) {
            --depth;
            pos = next + end.size();
        } else {
            const size_t tagEnd = text.find('>', next);
            if (tagEnd == std::string_view::npos) return std::string_view::npos;
            const char after = next + open.size() < text.size() ? text[next + open.size()] : '\0';
            if (text.compare(next, open.size(), open) == 0 && (after == '>' || after == ' ') && text[tagEnd - 1] != '/')
                ++depth;
            pos = tagEnd + 1;
        }
    }
    return pos;
}

// One value element read by the strict parser; nothing when it does not read whole.
std::optional<Value> strictElement(std::string_view element) {
    if (element.find('\0') != std::string_view::npos) return std::nullopt;
    const std::string document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + std::string(element) + "</plist>";
    return PropertyList::fromBytes(document.data(), document.size());
}

size_t skipSpace(std::string_view text, size_t at) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\n' || text[at] == '\r' || text[at] == '\t')) ++at;
    return at;
}

std::optional<Value> readXml(std::string_view text) {
    const size_t plist = text.find("<plist");
    if (plist == std::string_view::npos) return std::nullopt;
    const size_t openEnd = text.find('>', plist);
    if (openEnd == std::string_view::npos) return std::nullopt;
    size_t at = skipSpace(text, openEnd + 1);
    const bool dictionary = text.compare(at, 6, "<dict>") == 0;
    if (!dictionary && text.compare(at, 7, "<array>") != 0) return std::nullopt;
    at += dictionary ? 6 : 7;
    const std::string_view closeTag = dictionary ? "</dict>" : "</array>";

    Value::Dictionary entries, pending;
    Value::Array elements, pendingElements;
    bool resyncing = false;  // a damaged stretch was passed: entries wait until their depth is known
    int depth = 0;           // containers opened since then, whose opening was seen
    auto keep = [&] {
        for (auto& [k, v] : pending) entries.emplace(k, std::move(v));
        for (auto& v : pendingElements) elements.push_back(std::move(v));
        pending.clear();
        pendingElements.clear();
    };
    auto damaged = [&](size_t from) {
        if (!resyncing) keep();
        resyncing = true;
        depth = 0;
        return from + 1;
    };
    while (true) {
        at = text.find('<', at);
        if (at == std::string_view::npos) break;
        if (text.compare(at, 2, "</") == 0) {
            const size_t tagEnd = text.find('>', at);
            if (tagEnd == std::string_view::npos) break;
            const std::string_view tag = text.substr(at, tagEnd + 1 - at);
            at = tagEnd + 1;
            if (tag != "</dict>" && tag != "</array>") continue;
            if (tag == closeTag && text.compare(skipSpace(text, at), 8, "</plist>") == 0) break;  // the top's own end
            if (!resyncing) continue;
            if (--depth < 0) {
                // The entries since the damage stood inside a container whose start was lost.
                pending.clear();
                pendingElements.clear();
                depth = 0;
            }
            continue;
        }
        if (dictionary && text.compare(at, 5, "<key>") == 0) {
            const size_t keyEnd = elementEnd(text, at);
            const auto key =
                keyEnd == std::string_view::npos
                    ? std::nullopt
                    : strictElement("<string>" + std::string(text.substr(at + 5, keyEnd - at - 11)) + "</string>");
            const size_t valueAt = keyEnd == std::string_view::npos ? 0 : skipSpace(text, keyEnd);
            const size_t valueEnd = valueAt + 1 < text.size() && text[valueAt] == '<' && text[valueAt + 1] != '/'
                                        ? elementEnd(text, valueAt)
                                        : std::string_view::npos;
            const auto value = valueEnd == std::string_view::npos
                                   ? std::nullopt
                                   : strictElement(text.substr(valueAt, valueEnd - valueAt));
            if (!key || !key->isString() || !value) {
                at = damaged(at);
                continue;
            }
            if (!resyncing || depth == 0) pending.emplace(key->stringValue(), *value);
            if (!resyncing) keep();
            at = valueEnd;
            continue;
        }
        if (!dictionary && (!resyncing || depth == 0)) {
            const size_t end = elementEnd(text, at);
            const auto value = end == std::string_view::npos ? std::nullopt : strictElement(text.substr(at, end - at));
            if (value) {
                (resyncing ? pendingElements : elements).push_back(*value);
                at = end;
                continue;
            }
            if (!resyncing) {
                at = damaged(at);
                continue;
            }
        }
        if (resyncing && (text.compare(at, 6, "<dict>") == 0 || text.compare(at, 7, "<array>") == 0)) ++depth;
        at += 1;
    }
    keep();
    if (dictionary) return Value(std::move(entries));
    return Value(std::move(elements));
}

}  // namespace

std::optional<Value> PropertyList::salvage(const void* bytes, size_t size, int levels) {
    if (!bytes || size == 0) return std::nullopt;
    if (auto whole = fromBytes(bytes, size)) return whole;
    const auto* data = static_cast<const uint8_t*>(bytes);
    if (size >= 8 && std::memcmp(data, "bplist", 6) == 0) return BinaryReader(data, size, levels).read();
    return readXml(std::string_view(reinterpret_cast<const char*>(data), size));
}

PropertyList::StoreRead PropertyList::readStore(const std::string& path) {
    StoreRead read;
    const auto bytes = Files::readFile(path);
    if (!bytes) return read;
    read.value = fromBytes(*bytes);
    if (read.value) return read;
    read.damaged = true;
    read.keptAside = Files::setAside(path).has_value();
    read.value = salvage(bytes->data(), bytes->size());
    return read;
}

bool PropertyList::writeStore(const std::string& path, const Value& value, Format format) {
    // A damaged file not yet kept aside (a full disk or a read-only folder at the time)
    // is kept before it is replaced, or not replaced at all.
    if (const auto bytes = Files::readFile(path); bytes && !fromBytes(*bytes) && !Files::setAside(path)) return false;
    return writeFile(path, value, format);
}

}  // namespace platform
