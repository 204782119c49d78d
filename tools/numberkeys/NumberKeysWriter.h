#pragma once
// The keypad file of the T9 pad: a dictionary of twelve entries, one per key, each with
// "number" (0-9, 10 for "*", 11 for "#"), "key_style" and "letter_eng".
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace numberkeys {

struct Key {
    int number;
    std::string style;
    std::string letters;
};

// The twelve keys in number order: ITU E.161 letters, "+" under 0.
std::vector<Key> keys();
// The file's dictionary; the entries are keyed "key_<number>" (the keys are not read).
platform::Value keypadFile(const std::vector<Key>& keys);
bool writeKeypadFile(const std::string& path, const std::vector<Key>& keys, std::string* error = nullptr);

}  // namespace numberkeys
