#pragma once
// gzip bodies (RFC 1952) for requests that send compressed content.
#include <optional>
#include <string>
#include <string_view>

namespace platform::gzip {

// Compresses at zlib's default level.
std::string compress(std::string_view data);
// Inflates a gzip (or zlib) stream; nullopt when the data is not a complete stream or
// would inflate past maxBytes.
[[nodiscard]] std::optional<std::string> decompress(std::string_view data, std::size_t maxBytes = 256u * 1024 * 1024);

}  // namespace platform::gzip
