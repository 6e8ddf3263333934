// A host for one editor object at a time: records every request in order,
// keeps the text of pin 0, holds the pointer between kEditorRequestCapture
// and kEditorRequestRelease, and can report a pin change from inside
// kEditorRequestSetPinText as a real host may. The requests reach it through
// the host core's callback directory, as they reach our hosts' sessions: an
// editor object calls from its constructor on, before its record is known,
// so the host takes the requests of every record no other host attached.
#pragma once

#include <corvane/editor_host_record.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/callback_directory.h"
#include "support/host_double.h"

namespace corvane::testing {

struct HostCall {
    int32_t request;
    CorvaneWord a;
    int32_t b;
    void* c;
    std::string text;  // kEditorRequestSetPinText: the text handed over
    bool cWasNull;     // kEditorRequestSetPinText: whether its address was null
};

class FakeEditorHost final : public HostDouble {
  public:
    FakeEditorHost() : pending_(*this) {}

    static HostCallback callback() { return &HostDouble::callback; }

    // Requests in the order they arrived.
    std::vector<HostCall> calls;
    std::vector<int32_t> requests() const {
        std::vector<int32_t> numbers;
        for (const HostCall& call : calls) {
            numbers.push_back(call.request);
        }
        return numbers;
    }
    int count(int32_t request) const {
        int n = 0;
        for (const HostCall& call : calls) {
            n += call.request == request ? 1 : 0;
        }
        return n;
    }
    std::vector<std::string> textsSet() const {
        std::vector<std::string> texts;
        for (const HostCall& call : calls) {
            if (call.request == kEditorRequestSetPinText) {
                texts.push_back(call.text);
            }
        }
        return texts;
    }

    // Pin 0's text; kEditorRequestGetPinText answers null while
    // pinTextIsNull is set.
    std::string pinText;
    bool pinTextIsNull = false;

    // Pointer holding: kEditorRequestCapture holds when honourCapture is set.
    bool captured = false;
    bool honourCapture = true;

    // Report the pin change (kEditorPinChanged, pin 0) from inside
    // kEditorRequestSetPinText.
    bool echoPinChange = false;
    // Runs inside kEditorRequestSetPinText, after the text is stored and
    // before any echo.
    std::function<void()> duringSetPinText;
    // Runs inside kEditorRequestGetPinText, before it answers.
    std::function<void()> duringGetPinText;
    // Answers the requests not handled above (after they are recorded);
    // without it they answer 0.
    std::function<CorvaneWord(int32_t request, CorvaneWord a, void* c)> answerOther;

  private:
    CorvaneWord answerRequest(int32_t request, CorvaneWord a, int32_t b, void* c, float) override {
        return handle(static_cast<EditorHostRecord*>(requestRecord()), request, a, b, c);
    }

    CorvaneWord handle(EditorHostRecord* record, int32_t request, CorvaneWord a, int32_t b,
                       void* c) {
        HostCall call{request, a, b, c, std::string(), c == nullptr};
        switch (request) {
            case kEditorRequestSetPinText:
                if (c != nullptr) {
                    call.text = static_cast<const char*>(c);
                }
                calls.push_back(call);
                pinText = call.text;
                pinTextIsNull = false;
                if (duringSetPinText) {
                    duringSetPinText();
                }
                if (echoPinChange) {
                    record->dispatcher(record, kEditorPinChanged, 0, 0, nullptr, 0.0f);
                }
                return 1;
            case kEditorRequestGetPinText:
                calls.push_back(call);
                if (duringGetPinText) {
                    duringGetPinText();
                }
                return pinTextIsNull ? 0 : reinterpret_cast<CorvaneWord>(pinText.c_str());
            case kEditorRequestCapture:
                calls.push_back(call);
                captured = captured || honourCapture;
                return 0;
            case kEditorRequestRelease:
                calls.push_back(call);
                captured = false;
                return 0;
            case kEditorRequestIsCaptured:
                calls.push_back(call);
                return captured ? 1 : 0;
            default:
                calls.push_back(call);
                return answerOther ? answerOther(request, a, c) : 0;
        }
    }

    host::PendingTarget pending_;
};

}  // namespace corvane::testing
