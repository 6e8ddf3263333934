// The DSP binary's one export: the descriptor, whose functions check the
// handle and forward to the instance.
#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/worker/worker.h>

#include <cstdio>
#include <cstring>

#include "lv2/dsp/instrument.h"

namespace {

using corvane::lv2::Instrument;

// The cast checks nothing: the handle must come from instantiate and not yet have gone through
// cleanup.
Instrument* of(LV2_Handle handle) {
    return static_cast<Instrument*>(handle);
}

// A failure becomes a null handle, which is how LV2 reports one. The interface has no place for
// the reason, so it goes to stderr.
LV2_Handle instantiate(const LV2_Descriptor*, double sampleRate, const char* bundlePath,
                       const LV2_Feature* const* features) {
    std::string error;
    std::unique_ptr<Instrument> instrument =
        Instrument::create(sampleRate, bundlePath, features, error);
    if (instrument == nullptr) {
        std::fprintf(stderr, "%s: %s\n", corvane::lv2::kPluginUri, error.c_str());
        return nullptr;
    }
    // The host owns the instance from here until it calls cleanup.
    return instrument.release();
}

void connectPort(LV2_Handle handle, uint32_t port, void* data) {
    of(handle)->connect(port, data);
}

void activate(LV2_Handle handle) {
    of(handle)->activate();
}

void run(LV2_Handle handle, uint32_t frames) {
    of(handle)->run(frames);
}

void cleanup(LV2_Handle handle) {
    delete of(handle);
}

// The respond function is left unused: results reach run through the instance's wave exchange
// instead.
LV2_Worker_Status work(LV2_Handle handle, LV2_Worker_Respond_Function, LV2_Worker_Respond_Handle,
                       uint32_t size, const void* data) {
    return of(handle)->work(size, data);
}

LV2_Worker_Status workResponse(LV2_Handle, uint32_t, const void*) {
    return LV2_WORKER_SUCCESS;  // the worker answers nothing
}

// The host's flags and features do not influence what is saved.
LV2_State_Status save(LV2_Handle handle, LV2_State_Store_Function store, LV2_State_Handle state,
                      uint32_t, const LV2_Feature* const*) {
    return of(handle)->save(store, state);
}

LV2_State_Status restore(LV2_Handle handle, LV2_State_Retrieve_Function retrieve,
                         LV2_State_Handle state, uint32_t, const LV2_Feature* const*) {
    return of(handle)->restore(retrieve, state);
}

// The tables are static because the host keeps the returned pointers. The null in the worker's
// table is the optional end_run. An unknown URI gives null, meaning not supported.
const void* extensionData(const char* uri) {
    static const LV2_Worker_Interface worker = {work, workResponse, nullptr};
    static const LV2_State_Interface state = {save, restore};
    if (std::strcmp(uri, LV2_WORKER__interface) == 0) {
        return &worker;
    }
    if (std::strcmp(uri, LV2_STATE__interface) == 0) {
        return &state;
    }
    return nullptr;
}

// Filled by position. The null between run and cleanup is deactivate, which the plug-in does
// without; activate does the resetting.
const LV2_Descriptor descriptor = {corvane::lv2::kPluginUri,
                                   instantiate,
                                   connectPort,
                                   activate,
                                   run,
                                   nullptr,
                                   cleanup,
                                   extensionData};

}  // namespace

// A host counts up from 0 until it gets null, so index 1 ends the list after one plug-in.
extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) {
    return index == 0 ? &descriptor : nullptr;
}
