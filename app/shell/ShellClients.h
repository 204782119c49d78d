#pragma once
// The application's clients: the one implementation of each interface that a lower library
// reads through platform::Client<T>, installed once before the launch, with the maker of every
// page route (ShellRoutes).
#include <string>
#include <vector>

class ShellClients {
public:
    // Installs every client and registration, once per process (later calls do nothing).
    static void install();
    // The clients that linked code reads and that nobody installed, and the page routes
    // without a maker ("route::Name"); empty when the launch may go on.
    static std::vector<std::string> missing();
};
