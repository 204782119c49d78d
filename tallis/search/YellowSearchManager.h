#pragma once
// What the contact engine needs of the offline number-data sets (business and
// service names for numbers). tallis/yellow supplies the implementation and the
// record types; without one the engine has no sets.

#include <string>

namespace tallis {

struct YellowSearchFile;   // registration record: type, main file, update file
class YellowSearchResult;  // lookup result filled by queryNumber

class IYellowSearchManager {
public:
    virtual ~IYellowSearchManager() = default;
    // The new set's id (from 1), or a negative value when it cannot be opened.
    virtual int addSearchFile(const YellowSearchFile& record) = 0;
    virtual int deleteSearchFile(int setId) = 0;
    // Whether the UTF-8 number was found in the national or a city set.
    virtual int queryNumber(YellowSearchResult* result, const std::string& number) = 0;
};

}  // namespace tallis
