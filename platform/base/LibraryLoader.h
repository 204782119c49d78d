#pragma once
// Opens a shared library on first use (dlopen) rather than with the program, and looks up
// its functions, wording what went wrong: the loader's reason, or the functions it lacks.
//
//   platform::LibraryLoader lib("libexample.so.1");
//   lib.find(table.example_open, "example_open");
//   if (!lib.ok()) logLine(LogLevel::Error, lib.error());
#include <string>

namespace platform {

class LibraryLoader {
public:
    // Opens the library by its file name (now, local to the caller); kept open for good.
    explicit LibraryLoader(const char* fileName);

    // The address of `name` in the library, or nullptr (then error() names it).
    void* symbol(const char* name);
    template <class T>
    void find(T*& pointer, const char* name) {
        pointer = reinterpret_cast<T*>(symbol(name));
    }

    // Opened and every function looked up so far found.
    bool ok() const { return handle_ && missing_.empty(); }
    // "" when ok(); "cannot load NAME: <the loader's reason>", or "NAME lacks a, b".
    std::string error() const;

private:
    std::string fileName_;
    void* handle_ = nullptr;
    std::string loadError_;
    std::string missing_;
};

}  // namespace platform
