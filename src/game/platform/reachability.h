#pragma once
// How the device reaches the network: not at all, through the carrier's data network, or
// through a local-area network. A desktop build has no carrier: it answers the local-area
// network. Tests and a phone port install their own answer.

#include <functional>

enum class NetworkReachability {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2
};

class Reachability {
public:
    static NetworkReachability Current() {
        return s_source ? s_source() : NetworkReachability::ReachableViaLocalAreaNetwork;
    }
    static bool ViaLocalAreaNetwork() { return Current() == NetworkReachability::ReachableViaLocalAreaNetwork; }
    // Null answers as a desktop does.
    static inline std::function<NetworkReachability()> s_source;
};
