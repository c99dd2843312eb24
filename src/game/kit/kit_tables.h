#pragma once
// The entry tables of the kit's libraries: one static operation per native entry, named
// like the entry without "Orvane_", bound on its first call (see kit_frame.h).

#include "game/kit/entries_core.h"
#include "game/kit/entries_graph.h"
#include "game/kit/entries_metrova.h"
#include "game/kit/entries_push.h"
#include "game/kit/kit_frame.h"

namespace Orvane {

struct OrvanePINVOKE {
    static constexpr const char* OrvanePluginName = "orvane_core";
    static Module& module() { return CoreModule(); }

    // The shapes of the routines the library calls back with answers and questions.
    using WrapperInitializationCallbackDelegate = OrvaneInitializationCallback;
    using WrapperSetOnlineModeCallbackDelegate = OrvaneInitializationCallback;
    using WrapperAuthManagerCallbackDelegate = OrvaneAuthCallback;
    using WrapperGetCookieStringCallbackDelegate = OrvaneCookieCallback;
    using WrapperAuthPrivacyPolicyTermsCallbackDelegate = OrvaneTermsCallback;
    using WrapperAuthManagerCredentialsChangedCallbackDelegate = OrvaneCredentialsChangedCallback;
    using WrapperAuthResetGuestUserHandlerDelegate = OrvaneResetGuestUserHandler;
    using WrapperAuthUserDataMigrationHandlerDelegate = OrvaneMigrationHandler;

    ORVANE_CORE_ENTRIES(ORVANE_DECLARE_SLOT)
    ORVANE_DESKTOP_ENTRIES(ORVANE_DECLARE_SLOT)
};

struct OrvaneGraphPluginPINVOKE {
    static constexpr const char* OrvaneGraphPluginName = "orvane_graph";
    static Module& module() { return GraphModule(); }
    ORVANE_GRAPH_ENTRIES(ORVANE_DECLARE_SLOT)
};

struct OrvanePushPluginPINVOKE {
    static constexpr const char* OrvanePushPluginName = "orvane_push";
    static Module& module() { return PushModule(); }
    ORVANE_PUSH_ENTRIES(ORVANE_DECLARE_SLOT)
};

struct MetrovaPINVOKE {
    static constexpr const char* MetrovaPluginName = "orvane_metrova";
    static Module& module() { return MetrovaModule(); }
    ORVANE_METROVA_ENTRIES(ORVANE_DECLARE_SLOT)
};

}  // namespace Orvane
