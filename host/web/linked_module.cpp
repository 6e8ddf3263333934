// The exports as the product defines them, with C linkage.
#include "web/linked_module.h"

extern "C" {
int32_t getModuleProperties(int32_t index, ModuleProperties* properties);
void* makeModule(int32_t index, int32_t type, HostCallback callback, int32_t hostValue);
}

namespace corvane::host {

ModuleEntryPoints linkedModule() {
    ModuleEntryPoints entryPoints;
    entryPoints.getModuleProperties = &getModuleProperties;
    entryPoints.makeModule = &makeModule;
    return entryPoints;
}

}  // namespace corvane::host
