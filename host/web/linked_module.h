// The module's two exports, linked into this program: WebAssembly has no
// module file to load, so the host gets their addresses here rather than
// from core/module_library.
#pragma once

#include "core/module_library.h"

namespace corvane::host {

ModuleEntryPoints linkedModule();

}  // namespace corvane::host
