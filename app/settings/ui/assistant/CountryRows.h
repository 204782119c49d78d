#pragma once
// A row of the country lists: the entry's name, and right-aligned its "+code". Main thread.
#include <memory>
#include <string>

#include "platform/foundation/Value.h"

namespace platform {
class TableView;
}
class FennickTableViewCell;

namespace CountryRows {

// The entry's "name" and "code" ("" when missing or not text).
std::string nameOf(const platform::Value& entry);
std::string codeOf(const platform::Value& entry);

// A reused or new row under the identifier, filled from the entry; the code label is
// codeWidth wide (none when 0).
std::shared_ptr<FennickTableViewCell> countryCell(platform::TableView& table, const std::string& identifier,
                                                  const platform::Value& entry, double codeWidth);

}  // namespace CountryRows
