// The drawing backend of this build, made on the stack from the device
// context word of the paint request: the HDC on Windows, elsewhere the address
// of a CorvaneSurface. A null device context draws nothing.
#pragma once

#include <corvane/host_callback.h>

#ifdef _WIN32
#include "platform/gdi_surface.h"
#else
#include <corvane/portable_surface.h>

#include "platform/portable_drawing_surface.h"
#endif

namespace corvane::platform {

#ifdef _WIN32
class PlatformSurface final : public GdiSurface {
  public:
    explicit PlatformSurface(CorvaneWord deviceContext)
        : GdiSurface(reinterpret_cast<void*>(deviceContext)) {}
};
#else
class PlatformSurface final : public PortableSurface {
  public:
    explicit PlatformSurface(CorvaneWord deviceContext)
        : PortableSurface(reinterpret_cast<const CorvaneSurface*>(deviceContext)) {}
};
#endif

}  // namespace corvane::platform
