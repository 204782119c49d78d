#pragma once
// The far end of a free call, on the loopback: the service's edge, whose relay answers the
// edge probes, relays the voice and takes only the service's relay login, and a person
// there who answers every call the phone places. The phone is pointed at this edge (its
// list of edge servers); its microphone hears the person's voice (a tone). The phone's own
// set-up is the application's: nothing here stores a relay login on it.
#include <string>

namespace phonesim {

class FarEnd {
public:
    // Starts the edge and the far person, once; false (with the reason) when a port
    // cannot be had.
    static bool start(std::string* error);
    // What the far person heard and which logins the relay took: "" when the phone's voice
    // reached the far person through a relay allocated with the service's login, else
    // what is missing.
    static std::string heardProblem();
    // Ends the call's far side and the edge (before the simulator exits).
    static void stop();
};

}  // namespace phonesim
