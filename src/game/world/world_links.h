#pragma once
// The town's connections to the master data, the content bundles, the network, the common
// root, the sound manager and the screens. They install themselves when the town's library
// loads; Install may be called again and does nothing then.

struct WorldLinks {
    static void Install();
};
