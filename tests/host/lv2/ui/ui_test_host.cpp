// The UI made and driven as an LV2 host does it.
#include "ui_test_host.h"

#include <dlfcn.h>
#include <lv2/atom/atom.h>
#include <lv2/options/options.h>

#include <cstring>

#include "lv2/plugin_names.h"

namespace corvane::lv2test {

// Plays the host for one UI: load finds the descriptor in the binary, instantiate makes the UI in
// a window of the host's, and idle, portEvent and resize then drive it. The UI calls back through
// static functions whose handle is this object, which is how its writes, its URIs and the size it
// asks for end up in the members. The calls need that order, as the descriptor comes from load and
// the UI handle from instantiate. The object has to stay in place while the UI lives.
UiTestHost::UiTestHost(Display* display) : display_(display) {}

UiTestHost::~UiTestHost() {
    // The UI goes before the library, because the descriptor's cleanup function is code inside it.
    cleanup();
    if (library_ != nullptr) {
        dlclose(library_);
    }
}

LV2_URID UiTestHost::mapUri(LV2_URID_Map_Handle handle, const char* uri) {
    auto& uris = static_cast<UiTestHost*>(handle)->uris_;
    const auto found = uris.find(uri);
    if (found != uris.end()) {
        return found->second;
    }
    // Numbers start at 1, since LV2 keeps 0 for "no URID". With two URIs known a new one gets 3,
    // and asking again returns the same 3.
    const auto id = static_cast<LV2_URID>(uris.size() + 1);
    uris.emplace(uri, id);
    return id;
}

void UiTestHost::write(LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t format,
                       const void* buffer) {
    PortWrite written;
    written.port = port;
    written.format = format;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    // The bytes are copied, so a test can read them after the UI has reused or freed its buffer.
    written.bytes.assign(bytes, bytes + size);
    static_cast<UiTestHost*>(const_cast<void*>(controller))->writes_.push_back(std::move(written));
}

int UiTestHost::told(LV2UI_Feature_Handle handle, int width, int height) {
    auto* host = static_cast<UiTestHost*>(handle);
    host->toldWidth_ = width;
    host->toldHeight_ = height;
    return 0;
}

bool UiTestHost::load(const std::string& bundlePath, std::string& error) {
    bundlePath_ = bundlePath;
    const std::string binary = bundlePath + "/" + lv2::kUiBinary;
    // RTLD_NOW makes an unresolved symbol fail here with a reason instead of in the middle of a
    // test.
    library_ = dlopen(binary.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library_ == nullptr) {
        error = dlerror();
        return false;
    }
    const auto entry =
        reinterpret_cast<LV2UI_DescriptorFunction>(dlsym(library_, "lv2ui_descriptor"));
    if (entry == nullptr) {
        error = "no lv2ui_descriptor in " + binary;
        return false;
    }
    // A descriptor function returns null past its last index, which ends the search.
    for (uint32_t index = 0; const LV2UI_Descriptor* descriptor = entry(index); ++index) {
        if (std::strcmp(descriptor->URI, lv2::kUiUri) == 0) {
            descriptor_ = descriptor;
            return true;
        }
    }
    error = std::string("no UI ") + lv2::kUiUri + " in " + binary;
    return false;
}

bool UiTestHost::instantiate(const UiOptions& options, std::string& error) {
    parent_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, kParentWidth,
                                  kParentHeight, 0, 0, 0);
    XMapWindow(display_, parent_);
    // The server must have made the window before the UI, which may use a connection of its own,
    // names it as parent.
    XSync(display_, False);

    scaleFactor_ = options.scaleFactor;
    // The entry with key 0 and a null value ends the list. The scale factor is read through a
    // pointer to the member, which outlives this call, unlike the list itself.
    LV2_Options_Option optionList[] = {
        {LV2_OPTIONS_INSTANCE, 0, mapUri(this, LV2_UI__scaleFactor), sizeof(float),
         mapUri(this, LV2_ATOM__Float), &scaleFactor_},
        {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
    const LV2_Feature mapFeature{LV2_URID__map, &map_};
    // The window's number itself travels in the pointer; it is not the address of anything. The
    // widget comes back the same way.
    const LV2_Feature parentFeature{LV2_UI__parent,
                                    reinterpret_cast<void*>(static_cast<uintptr_t>(parent_))};
    const LV2_Feature resizeFeature{LV2_UI__resize, &resizeFeature_};
    const LV2_Feature optionsFeature{LV2_OPTIONS__options, optionList};
    std::vector<const LV2_Feature*> features = {&mapFeature, &parentFeature, &resizeFeature};
    if (options.scaleFactor > 0.0f) {
        features.push_back(&optionsFeature);
    }
    // LV2 passes no count of features; the null marks the end.
    features.push_back(nullptr);

    LV2UI_Widget widget = nullptr;
    ui_ = descriptor_->instantiate(descriptor_, lv2::kPluginUri, bundlePath_.c_str(),
                                   &UiTestHost::write, this, &widget, features.data());
    if (ui_ == nullptr) {
        error = "the UI was not made";
        return false;
    }
    widget_ = static_cast<Window>(reinterpret_cast<uintptr_t>(widget));
    return true;
}

void UiTestHost::idle() {
    const auto* interface = static_cast<const LV2UI_Idle_Interface*>(
        descriptor_->extension_data(LV2_UI__idleInterface));
    if (interface != nullptr && ui_ != nullptr) {
        interface->idle(ui_);
    }
}

void UiTestHost::portEvent(uint32_t port, const std::vector<uint64_t>& atom) {
    const auto* header = reinterpret_cast<const LV2_Atom*>(atom.data());
    // The size comes from the atom's header because the vector may be longer: waveSet gives 256
    // bytes for a 64-byte message.
    descriptor_->port_event(ui_, port, static_cast<uint32_t>(sizeof(LV2_Atom) + header->size),
                            mapUri(this, LV2_ATOM__eventTransfer), atom.data());
}

int UiTestHost::resize(int width, int height) {
    const auto* interface =
        static_cast<const LV2UI_Resize*>(descriptor_->extension_data(LV2_UI__resize));
    // As extension data the function takes the UI's handle, not the one in the struct. An answer
    // of -1 means the UI offers no resize.
    return interface != nullptr ? interface->ui_resize(ui_, width, height) : -1;
}

void UiTestHost::cleanup() {
    if (ui_ != nullptr) {
        descriptor_->cleanup(ui_);
        // Cleared so that a test may clean up itself and the destructor's call then does nothing.
        ui_ = nullptr;
    }
}

}  // namespace corvane::lv2test
