#pragma once
// The start-up state: whether the launch's background load has built the contact cache and
// the dial-pad model. One fact, written by the start-up load (app/shell) and read anywhere,
// on any thread. N_INITIAL_DATA_COMPLETED is posted once per process, from the load thread,
// right after it turns true.
inline constexpr const char* N_INITIAL_DATA_COMPLETED = "N_INITIAL_DATA_COMPLETED";

class StartupState {
public:
    static bool isDataInitialized();
    // The start-up load sets it (false as the launch begins, true once the data is built).
    static void setDataInitialized(bool initialized);
};
