#pragma once
// Saves a picture a web page links to in the photo album: the picture is fetched off the main
// thread (http and https addresses only, within the fetch size cap) and stored as PNG. Pages
// hand the address over and show the outcome; they fetch nothing themselves.
#include <functional>
#include <optional>
#include <string>

class WebPictureSaver {
public:
    // `done` gets, on the main thread, nothing when the picture was saved, else why not.
    using Done = std::function<void(const std::optional<std::string>& error)>;
    static void save(const std::string& address, Done done);
};
