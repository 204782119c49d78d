#pragma once
// The application's clients: the one implementation of each interface that a lower library
// reads through platform::Client<T>, installed once before the launch, with the shell's
// registrations in lower registries (the pages advertisement targets may name, the settings'
// dialling-assistant page).
#include <string>
#include <vector>

class ShellClients {
public:
    // Installs every client and registration, once per process (later calls do nothing).
    static void install();
    // The clients that linked code reads and that nobody installed (empty when the launch
    // may go on), by name.
    static std::vector<std::string> missing();
};
