// The six entry points of the plug-in linked into the program, for the
// native programs that drive it as the host would load it.
#pragma once

#include "handshake.h"
#include "zvcantilexia.h"

namespace harness {

inline PluginEntryPoints LinkedPlugin() {
    PluginEntryPoints entry;
    entry.version = &FinaleExtensionVersion;
    entry.init = &FinaleExtensionInit;
    entry.enumerate = &FinaleExtensionEnumerate;
    entry.menuStatus = &FinaleExtensionGetMenuStatus;
    entry.terminate = &FinaleExtensionTerminate;
    entry.invoke = &FinaleExtensionInvoke;
    return entry;
}

}  // namespace harness
