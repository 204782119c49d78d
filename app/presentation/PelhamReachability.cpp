/*
 * Passes on the code of the application's own Reachability class unchanged.
 */
#include "app/presentation/PelhamReachability.h"

#include "app/net/Reachability.h"

int PelhamReachability::network() { return Reachability::network(); }
