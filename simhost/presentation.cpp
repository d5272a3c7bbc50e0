#include "presentation.h"

#include "simhost.h"
#include "standin.h"

namespace simhost {

void PresentAs(const std::string& moduleName, const std::set<std::string>& missing) {
    auto exports = ExportedFunctions();
    for (const auto& name : missing) exports.erase(name);
    zvplatform::standin::RemoveAllModules();
    zvplatform::standin::PresentModule(moduleName, std::move(exports));
}

void Withdraw() {
    zvplatform::standin::RemoveAllModules();
}

}  // namespace simhost
