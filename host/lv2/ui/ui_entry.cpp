// The UI's descriptor: thin trampolines from the host's calls to PanelUi,
// each checking its handle and keeping every exception inside.
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <cstdio>
#include <cstring>

#include "lv2/plugin_names.h"
#include "lv2/ui/panel_ui.h"

namespace corvane::lv2 {
namespace {

// The host's scale factor among its options, 0 without one.
float scaleFactorOf(const LV2_Options_Option* options, LV2_URID_Map* map) {
    if (options == nullptr || map == nullptr) {
        return 0.0f;
    }
    // URIDs are numbers the host hands out at run time, so both must come from its own map before
    // they can be compared with the options.
    const LV2_URID scaleFactor = map->map(map->handle, LV2_UI__scaleFactor);
    const LV2_URID atomFloat = map->map(map->handle, LV2_ATOM__Float);
    // The list carries no length; an entry with key 0 ends it.
    for (const LV2_Options_Option* option = options; option->key != 0; ++option) {
        // Type and size are both checked before the value is read as a float. A scale factor given
        // in another type is passed over and counts as absent.
        if (option->key == scaleFactor && option->type == atomFloat &&
            option->size == sizeof(float) && option->value != nullptr) {
            return *static_cast<const float*>(option->value);
        }
    }
    return 0.0f;
}

// Walks the null-terminated feature array and picks out what the UI uses; features it doesn't know
// are ignored. A null array leaves the defaults of UiHost.
UiHost hostOf(const LV2_Feature* const* features) {
    UiHost host;
    const LV2_Options_Option* options = nullptr;
    for (const LV2_Feature* const* feature = features; feature != nullptr && *feature != nullptr;
         ++feature) {
        const char* uri = (*feature)->URI;
        void* data = (*feature)->data;
        if (std::strcmp(uri, LV2_URID__map) == 0) {
            host.map = static_cast<LV2_URID_Map*>(data);
        } else if (std::strcmp(uri, LV2_UI__parent) == 0) {
            // The parent's window id is carried in the data pointer itself, not in memory it
            // points to.
            host.parent = static_cast<Window>(reinterpret_cast<uintptr_t>(data));
        } else if (std::strcmp(uri, LV2_UI__resize) == 0) {
            host.resize = static_cast<const LV2UI_Resize*>(data);
        } else if (std::strcmp(uri, LV2_OPTIONS__options) == 0) {
            options = static_cast<const LV2_Options_Option*>(data);
        }
    }
    // Left until after the loop because the options need the URID map, and the host may list the
    // two features in either order.
    host.scaleFactor = scaleFactorOf(options, host.map);
    return host;
}

LV2UI_Handle instantiate(const LV2UI_Descriptor*, const char* pluginUri, const char* bundlePath,
                         LV2UI_Write_Function write, LV2UI_Controller controller,
                         LV2UI_Widget* widget, const LV2_Feature* const* features) {
    // Refuses another plugin's URI, a missing bundle path, or a missing place to store the widget,
    // before anything is built.
    if (pluginUri == nullptr || std::strcmp(pluginUri, kPluginUri) != 0 || bundlePath == nullptr ||
        widget == nullptr) {
        return nullptr;
    }
    try {
        UiHost host = hostOf(features);
        host.write = write;
        host.controller = controller;
        std::string error;
        std::unique_ptr<PanelUi> ui = PanelUi::create(bundlePath, host, error);
        if (ui == nullptr) {
            std::fprintf(stderr, "%s: %s\n", kUiUri, error.c_str());
            return nullptr;
        }
        *widget = reinterpret_cast<LV2UI_Widget>(static_cast<uintptr_t>(ui->window()));
        // Ownership passes to the host here: the handle is the PanelUi pointer, which cleanup()
        // deletes. Until this line the unique_ptr frees the UI on each way out.
        return ui.release();
    } catch (...) {
        // The host calls through a C interface, which no exception may cross; a null handle tells
        // it that the UI could not be made.
        return nullptr;
    }
}

void cleanup(LV2UI_Handle handle) {
    delete static_cast<PanelUi*>(handle);
}

void portEvent(LV2UI_Handle handle, uint32_t port, uint32_t size, uint32_t format,
               const void* buffer) {
    if (handle != nullptr) {
        try {
            static_cast<PanelUi*>(handle)->portEvent(port, size, format, buffer);
        } catch (...) {
        }
    }
}

int idle(LV2UI_Handle handle) {
    if (handle != nullptr) {
        try {
            static_cast<PanelUi*>(handle)->idle();
        } catch (...) {
        }
    }
    return 0;  // the UI never closes itself
}

// Returns 0 when the size was taken and 1 for a null handle or an exception.
int resize(LV2UI_Feature_Handle handle, int width, int height) {
    if (handle == nullptr) {
        return 1;
    }
    try {
        static_cast<PanelUi*>(handle)->resize(width, height);
        return 0;
    } catch (...) {
        return 1;
    }
}

const LV2UI_Idle_Interface kIdleInterface = {idle};
// The struct's own handle is null because, for a resize offered by the UI, the host passes the
// UI's handle in the call; resize() casts it back to PanelUi.
const LV2UI_Resize kResizeInterface = {nullptr, resize};

// Compares URIs by content, and null tells the host that an extension is not offered. The returned
// structs are static, so the host may keep the pointers while the library is loaded.
const void* extensionData(const char* uri) {
    if (uri == nullptr) {
        return nullptr;
    }
    if (std::strcmp(uri, LV2_UI__idleInterface) == 0) {
        return &kIdleInterface;
    }
    if (std::strcmp(uri, LV2_UI__resize) == 0) {
        return &kResizeInterface;
    }
    return nullptr;
}

const LV2UI_Descriptor kDescriptor = {kUiUri, instantiate, cleanup, portEvent, extensionData};

}  // namespace
}  // namespace corvane::lv2

// The host counts the index up from 0 until it gets null, so this library offers one UI.
extern "C" LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index) {
    return index == 0 ? &corvane::lv2::kDescriptor : nullptr;
}
