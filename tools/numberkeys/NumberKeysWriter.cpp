/*
 * Builds the table of the pad's twelve keys, nests it in a dictionary of dictionaries and stores
 * that as a property list at a given path.
 */
#include "tools/numberkeys/NumberKeysWriter.h"

#include "platform/foundation/PropertyList.h"

namespace numberkeys {

std::vector<Key> keys() {
    static const char* const kLetters[] = {"+", "", "ABC", "DEF", "GHI", "JKL", "MNO", "PQRS", "TUV", "WXYZ", "", ""};
    std::vector<Key> out;
    // n is both the key number and the index into kLetters, so the letters must stay in number
    // order: 2 gets "ABC", 10 gets the star style and no letters.
    for (int n = 0; n < 12; ++n) {
        std::string style = n == 10 ? "numberKeyStar_style" : n == 11 ? "numberKeySharp_style" : "numberKey_style";
        out.push_back({n, style, kLetters[n]});
    }
    return out;
}

platform::Value keypadFile(const std::vector<Key>& keys) {
    platform::Value::Dictionary file;
    // The entry name comes from the number alone, so a second key with the same number would
    // replace the first.
    for (const auto& k : keys) {
        platform::Value::Dictionary entry;
        entry["number"] = platform::Value(static_cast<int64_t>(k.number));
        entry["key_style"] = platform::Value(k.style);
        entry["letter_eng"] = platform::Value(k.letters);
        file["key_" + std::to_string(k.number)] = platform::Value(std::move(entry));
    }
    return platform::Value(std::move(file));
}

bool writeKeypadFile(const std::string& path, const std::vector<Key>& keys, std::string* error) {
    if (platform::PropertyList::writeFile(path, keypadFile(keys))) return true;
    if (error) *error = "cannot write " + path;
    return false;
}

}  // namespace numberkeys
