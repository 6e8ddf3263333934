// What the audio and the editor session share: making the object through
// makeModule, its record's entry in the callback directory, the calls into
// it, closing it and forgetting the record, and the log of its requests.
#pragma once

#include <corvane/host_callback.h>

#include <cstdint>
#include <string>
#include <utility>

#include "core/callback_directory.h"
#include "core/module_library.h"
#include "core/object_calls.h"
#include "core/request_log.h"

namespace corvane::host {

// The facts that tell one kind of object from the other.
struct ObjectKind {
    int32_t objectType;   // makeModule's second argument
    uint32_t magic;       // the record's first word
    int32_t closeOpcode;  // closes and frees the object
    const char* name;     // "audio", "editor": for the messages
};

// Record: AudioHostRecord or EditorHostRecord, both a magic word and a
// dispatcher called with the record's address.
template <class Record>
class ObjectSession : public CallbackTarget {
  public:
    ObjectSession(const ObjectSession&) = delete;
    ObjectSession& operator=(const ObjectSession&) = delete;

    // The close opcode; the record is gone afterwards. Returns the opcode's
    // result, or 0 when the object was already closed. From inside one of
    // the object's calls (a request's answer, a tracked menu) the host
    // forgets the record once the outermost call has returned, and calls
    // into the object no more.
    CorvaneWord close() {
        if (!live()) {
            return 0;
        }
        calls_.noteClose();
        // The object may still call the host while it closes.
        return intoObject([this] {
            return record_->dispatcher(record_, kind_.closeOpcode, 0, 0, nullptr, 0.0f);
        });
    }
    bool isOpen() const { return record_ != nullptr; }
    bool closeSent() const { return calls_.closeSent(); }
    // Whether one of the host's calls into the object is under way.
    bool insideCall() const { return calls_.insideCall(); }
    // Requests that arrived once the close opcode was sent; each is answered 0.
    int64_t requestsAfterClose() const { return calls_.requestsAfterClose(); }

    // Sends an opcode as it is, for hosts that probe the object.
    CorvaneWord dispatch(int32_t opcode, CorvaneWord a = 0, int32_t b = 0, void* c = nullptr,
                         float d = 0.0f) {
        if (opcode == kind_.closeOpcode) {
            return close();
        }
        if (!live()) {
            return 0;
        }
        return intoObject([=] { return record_->dispatcher(record_, opcode, a, b, c, d); });
    }

    const Record* record() const { return record_; }
    int32_t hostValue() const { return hostValue_; }
    RequestLog& requests() { return requests_; }
    const RequestLog& requests() const { return requests_; }

  protected:
    ObjectSession(const ObjectKind& kind, int32_t hostValue) : kind_(kind), hostValue_(hostValue) {}
    ~ObjectSession() = default;

    // Makes the object and enters its record in the directory. False with a
    // one-line reason; then there is no object to close.
    bool makeObject(const ModuleEntryPoints& module, std::string& error) {
        if (module.makeModule == nullptr) {
            error = "the module has no makeModule";
            return false;
        }
        void* made = nullptr;
        {
            // The object may call the host from inside makeModule.
            PendingTarget pending(*this);
            made = module.makeModule(0, kind_.objectType, hostCallback(), hostValue_);
        }
        if (made == nullptr) {
            error = std::string("makeModule made no ") + kind_.name + " object";
            return false;
        }
        auto* record = static_cast<Record*>(made);
        if (record->magic != kind_.magic || record->dispatcher == nullptr) {
            // Not a record this host can talk to, so it cannot be closed either.
            error = std::string("makeModule returned something that is not an ") + kind_.name +
                    " record";
            return false;
        }
        record_ = record;
        registerRecord(record, *this);
        return true;
    }

    // Runs one call into the object; after the outermost one, a close sent
    // from inside it lets the record go.
    template <class Call>
    CorvaneWord intoObject(Call call) {
        return calls_.run(call, [this] { forgetRecord(); });
    }
    bool live() const { return record_ != nullptr && !calls_.closeSent(); }
    Record* liveRecord() const { return record_; }

    // A request that arrives once the close opcode was sent is logged and
    // answered 0; true for one.
    bool afterClose(HostRequest& entry) {
        if (!calls_.closeSent()) {
            return false;
        }
        calls_.noteRequestAfterClose();
        requests_.add(std::move(entry));
        return true;
    }
    // Once the host's observer has heard of the request: true when it closed
    // the object from inside it, and nothing is left to answer for.
    bool closedByObserver(HostRequest& entry) {
        if (!calls_.closeSent()) {
            return false;
        }
        requests_.add(std::move(entry));
        return true;
    }

    // What a session lets go of with the record, beyond the record itself.
    virtual void recordForgotten() {}

    RequestLog requests_;

  private:
    void forgetRecord() {
        if (record_ != nullptr) {
            unregisterRecord(record_);
            record_ = nullptr;
            recordForgotten();
        }
    }

    ObjectKind kind_;
    int32_t hostValue_;
    Record* record_ = nullptr;
    ObjectCalls calls_;
};

}  // namespace corvane::host
