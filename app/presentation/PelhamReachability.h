#pragma once
// The data-network code the status bar shows: 0 none, 1 to 4 cellular (2G, 3G, 4G,
// LTE), 5 Wi-Fi.
class PelhamReachability {
public:
    static int network();
};
