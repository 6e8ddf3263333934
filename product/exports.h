// The library's two exports, with C linkage and the default C convention.
#pragma once

#include <corvane/module_properties.h>

extern "C" {
int32_t getModuleProperties(int32_t index, ModuleProperties* properties);
void* makeModule(int32_t index, int32_t type, HostCallback callback, int32_t hostValue);
}

namespace corvane {
const char* moduleName();
const char* aboutText();
}  // namespace corvane
