#pragma once
// The library's HTTP transfers: a GET whose body streams into a file, run on a thread of
// the program's own, with its outcome handed to the main queue.
#include <cstddef>
#include <functional>
#include <string>

#include "platform/net/HttpMessage.h"

namespace present_transfer {

void getToFile(platform::HttpRequest request, const std::string& filePath, std::size_t maxBytes,
               std::function<void(const platform::HttpResponse&)> onMain);

}  // namespace present_transfer
