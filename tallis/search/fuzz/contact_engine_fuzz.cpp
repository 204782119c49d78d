// Feeds arbitrary names, numbers and keywords to the contact engine: adding,
// renaming, deleting and querying contacts and numbers.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tallis/search/ContactEngine.h"

namespace {

// Turns the raw input into a stream of choices. Reading past the end yields 0, so an operation
// begun near the end still gets its arguments.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool done() const { return pos_ >= size_; }
    uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    // A UTF-16 text of up to 63 units, two bytes a unit; small values map to
    // ASCII so that plain letters and digits are common.
    std::u16string text() {
        size_t n = byte() % 64;
        std::u16string out;
        for (size_t i = 0; i < n && !done(); ++i) {
            uint16_t v = static_cast<uint16_t>(byte() | (byte() << 8));
            // The remainder is 0 to 0x5E, which gives 0x20 to 0x7E: 0x41 becomes 0x61, 'a'. From
            // 0x4000 up a unit passes unchanged, unpaired surrogates included.
            out.push_back(v < 0x4000 ? static_cast<char16_t>(0x20 + v % 0x5F) : static_cast<char16_t>(v));
        }
        return out;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in(data, size);
    tallis::ContactEngine engine;
    long phoneId = 2;
    while (!in.done()) {
        // Just 16 ids, so that operations often meet on the same contact. This read uses up at
        // least one byte a round, which ends the loop.
        int32_t id = in.byte() % 16;
        switch (in.byte() % 8) {
        case 0: engine.addContact(id, in.text(), in.byte() % 4, 0, true, in.byte() & 1); break;
        case 1: engine.updateContact(id, in.text(), in.byte() % 4, 0, in.byte() & 1, in.byte() & 1); break;
        case 2: engine.deleteContact(id); break;
        case 3: {
            std::vector<tallis::ISearchResult*> results;
            engine.queryContact(in.text(), results, in.byte() & 1, in.byte() & 1);
            for (tallis::ISearchResult* r : results) {
                // Each (start, length) pair must lie inside the name: start 2 with length 3 needs
                // at least 5 units. The sum is taken as int, so two int16_t values can't overflow
                // it.
                const auto& hits = r->getHits();
                for (size_t i = 0; i + 1 < hits.size(); i += 2)
                    if (hits[i] < 0 || hits[i + 1] < 0 || size_t(hits[i] + hits[i + 1]) > r->getName().size())
                        __builtin_trap();
                delete r;
            }
            break;
        }
        case 4: engine.addNumber(phoneId++, id, in.text()); break;
        case 5: engine.deleteNumber(phoneId - 1 - in.byte() % 4, id, u""); break;
        // Aims at one of the last four number ids; before enough numbers are added it also yields
        // ids never given out, down to -2.
        case 6: {
            std::vector<long> ids;
            // The second argument runs from -5 to 44, so zero and negative values are tried too.
            engine.queryNumber(in.text(), in.byte() % 50 - 5, ids);
            break;
        }
        default:
            engine.insertContact(id, in.text(), 0, 0, true, true);
            if (in.byte() & 1) engine.buildKeys(1 + in.byte() % 2);
            break;
        }
    }
    std::vector<tallis::CityResult> records(static_cast<size_t>(engine.getCityGroupCount()));
    std::vector<tallis::CityResult*> pointers;
    // Pointers are taken once the vector has its final size, since growth would move the records.
    for (auto& r : records) pointers.push_back(&r);
    engine.getCityGroups(pointers.data(), static_cast<int>(pointers.size()));
    return 0;
}
