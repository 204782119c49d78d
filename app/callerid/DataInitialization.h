#pragma once
// Whether the launch-time background data load has finished: the application delegate's
// flag, which the start-up load sets. Readers on any thread. Programs without that
// delegate (tests, tools) may set it here instead.
class DataInitialization {
public:
    static bool isDataInitialized();
    static void setDataInitialized(bool done);
};
