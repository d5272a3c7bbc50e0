// Presents the simulated host to the stand-in platform as the host program.
#pragma once

#include <set>
#include <string>

namespace simhost {

// Makes the simulated host the loaded module `moduleName` ("FINALE.EXE" or
// "FINDEMO.EXE"), exporting every FX_ function except those in `missing`.
void PresentAs(const std::string& moduleName, const std::set<std::string>& missing = {});

// No host program at all.
void Withdraw();

}  // namespace simhost
