#pragma once
// The maker of every page route, and how to recognise its page, registered once with the
// navigator before the launch.
class ShellRoutes {
public:
    static void install();
};
