#pragma once
// Whether the launch-time background data load has finished. The application shell
// sets it when the load is done; readers on any thread.
class DataInitialization {
public:
    static bool isDataInitialized();
    static void setDataInitialized(bool done);
};
