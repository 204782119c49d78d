#pragma once
// An absolute URL taken apart by libcurl's URL parser, for decisions of trust: which
// scheme, host and path a text really names. Texts a browser and libcurl would read
// differently (a backslash, control characters or spaces, user information before the
// host, a form other than "scheme://") are refused rather than guessed at.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Url {
public:
    // Nothing (and the reason) for a text that is not one absolute URL of a scheme
    // libcurl knows, or that holds one of the refused forms above.
    [[nodiscard]] static std::optional<Url> parse(std::string_view text, std::string* error = nullptr);

    const std::string& scheme() const { return scheme_; }  // lower case
    const std::string& host() const { return host_; }      // lower case; empty for file://
    // Percent-decoded, with "." and ".." segments resolved; always begins with "/".
    // A path that decodes to a NUL byte is refused at parse.
    const std::string& path() const { return path_; }

    // Whether path() lies inside `folder` (an absolute path, compared whole segment by
    // whole segment).
    bool pathIsInside(std::string_view folder) const;

private:
    std::string scheme_, host_, path_;
};

}  // namespace platform
