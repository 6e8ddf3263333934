// Record address to session, for the one callback all objects share.
#include "core/callback_directory.h"

#include <map>

namespace corvane::host {
namespace {

// Built on first use, so registering works however early in the program it happens.
std::map<const void*, CallbackTarget*>& directory() {
    static std::map<const void*, CallbackTarget*> targets;
    return targets;
}

CallbackTarget* pendingTarget = nullptr;
void* answeredRecord = nullptr;

extern "C" CorvaneWord routeRequest(void* record, int32_t request, CorvaneWord a, int32_t b,
                                    void* c, float d) {
    const auto found = directory().find(record);
    CallbackTarget* target = found != directory().end() ? found->second : pendingTarget;
    if (target == nullptr) {
        return 0;
    }
    // Requests nest: the outer one's record is the calling one again after.
    void* const outer = answeredRecord;
    answeredRecord = record;
    const CorvaneWord answer = target->answerRequest(request, a, b, c, d);
    answeredRecord = outer;
    return answer;
}

}  // namespace

void* callingRecord() {
    return answeredRecord;
}

HostCallback hostCallback() {
    return routeRequest;
}

void registerRecord(const void* record, CallbackTarget& target) {
    directory()[record] = &target;
}

void unregisterRecord(const void* record) {
    directory().erase(record);
}

// Keeps the earlier target so that a nested creation restores it; instances must therefore end in
// reverse order of their making.
PendingTarget::PendingTarget(CallbackTarget& target) : previous_(pendingTarget) {
    pendingTarget = &target;
}

PendingTarget::~PendingTarget() {
    pendingTarget = previous_;
}

}  // namespace corvane::host
