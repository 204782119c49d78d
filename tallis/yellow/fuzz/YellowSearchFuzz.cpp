// Loads a number-data set from arbitrary main and update files and looks numbers up
// in it. Input: two bytes giving the main file's length, the main file, the update
// file (absent when empty), then numbers are taken from the end of the input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tallis/yellow/YellowSearch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const size_t mainLength = std::min<size_t>(size - 2, static_cast<size_t>(data[0] | (data[1] << 8)));
    std::vector<uint8_t> mainBytes(data + 2, data + 2 + mainLength);
    std::vector<uint8_t> updateBytes(data + 2 + mainLength, data + size);
    if (mainBytes.empty()) mainBytes.push_back(0);
    FILE* mainFile = fmemopen(mainBytes.data(), mainBytes.size(), "rb");
    FILE* updateFile = updateBytes.empty() ? nullptr : fmemopen(updateBytes.data(), updateBytes.size(), "rb");
    {
        tallis::YellowSearchManager manager;
        const int id = manager.addSearchFile({1 + static_cast<int>(size % 2), mainFile, updateFile});
        tallis::YellowSearchResult result;
        for (const char* number : {"10086", "+861095555", "+8675595555", "95588", "   !!!version"})
            manager.queryNumber(&result, number);
        // A number made of the last bytes of the input.
        std::string tail;
        for (size_t i = size > 12 ? size - 12 : 0; i < size; ++i) tail.push_back(static_cast<char>('0' + data[i] % 10));
        manager.queryNumber(&result, tail);
        manager.deleteSearchFile(id);
    }
    if (mainFile) fclose(mainFile);
    if (updateFile) fclose(updateFile);
    return 0;
}
