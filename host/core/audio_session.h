// One audio object driven by the host: made, configured, opened, fed and
// played block by block, closed.
#pragma once

#include <corvane/audio_host_record.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/module_library.h"
#include "core/object_session.h"

namespace corvane::host {

struct AudioSettings {
    float sampleRate = 48000.0f;  // Hz
    int32_t blockSize = 64;       // samples per process call at most
};

// Statuses the host reports with a pin change. What they mean is the host's
// own choice; the object keeps the last one.
enum PinStatus : int32_t {
    kPinStatusChanged = 1,   // a one-off change of the pin's value
    kPinStatusStreaming = 2  // the data now changes from sample to sample
};

// One pin as the object described it, with the data the host keeps for it.
struct HostPin {
    int32_t index = 0;
    std::string name;
    int32_t direction = kPinInput;
    int32_t type = 0;
    bool hasDefault = false;
    std::string defaultText;
    bool hasChoices = false;
    std::string choices;
    int32_t flags = 0;
    void* variable = nullptr;  // in the object; the host writes the pin's data here

    std::vector<float> buffer;  // audio pins: blockSize samples
    // Audio pins whose data lives in a buffer of the host's own instead
    // (see useBuffer): its first sample and its length.
    float* hostBuffer = nullptr;
    int32_t hostBufferLength = 0;
    std::string text;     // text pins: the host owns the text and keeps it alive
    bool noText = false;  // text pins: the variable holds a null address instead
    int32_t choice = 0;   // enumerations and the small value types
};

class AudioSession;

// Hears of each request of the object as it arrives, before the session
// answers it; a host may close the object from here (see close).
class AudioRequestObserver {
  public:
    virtual void requestArrived(AudioSession& session, int32_t request) = 0;

  protected:
    ~AudioRequestObserver() = default;
};

class AudioSession final : public ObjectSession<AudioHostRecord> {
  public:
    // A signal value v stands for 10·v volts.
    static constexpr double kVoltsPerUnit = 10.0;
    static constexpr int32_t kMaxPins = 256;
    static constexpr int32_t kAudioObjectType = 1;

    // Makes the audio object, sets its sample rate and block size, learns
    // its pins, opens it, stores every pin's default data and reports each
    // input pin as changed. Null with a one-line reason on failure.
    static std::unique_ptr<AudioSession> create(const ModuleEntryPoints& module,
                                                const AudioSettings& settings, std::string& error);
    // Only makes the object; open follows when the host wants it, and may
    // come again with other settings. Null with a one-line reason on failure.
    static std::unique_ptr<AudioSession> make(const ModuleEntryPoints& module,
                                              const AudioSettings& settings, std::string& error);
    // What create does after making the object: sample rate and block size,
    // the pins learnt afresh, kAudioOpen, every pin's default data, each input
    // reported as changed. Stops where the object was closed inside it;
    // false then, and for settings that are not positive.
    bool open(const AudioSettings& settings);

    ~AudioSession();
    AudioSession(const AudioSession&) = delete;
    AudioSession& operator=(const AudioSession&) = delete;

    void setRequestObserver(AudioRequestObserver* observer) { observer_ = observer; }

    const std::vector<HostPin>& pins() const { return pins_; }
    int32_t pinIndex(std::string_view name) const;  // -1 when there is none

    // Change a pin's data, then report the change. The text is in place, in
    // the host's own storage, before the object hears of it.
    void setText(int32_t pin, std::string text);
    void setChoice(int32_t pin, int32_t value);
    void setSignal(int32_t pin, float value);  // fills the whole buffer
    // The text pin's variable holds a null address, as from a host that has
    // no text for it; then the change is reported.
    void setNoText(int32_t pin);
    void notifyPin(int32_t pin, int32_t status);
    // Any event, as the host would send it.
    void sendEvent(int32_t kind, CorvaneWord target, int32_t value);

    // The audio pin's data lives in the host's own buffer of `length`
    // samples from now on (the variable is rewritten, no change reported);
    // until the pins are learnt again at the next open.
    void useBuffer(int32_t pin, float* samples, int32_t length);

    // The pin's buffer of blockSize samples, for streaming inputs and
    // reading outputs; null for pins without one.
    float* signal(int32_t pin);

    // Calls the record's current process function for samples
    // offset .. offset + count - 1. A range outside the buffers (blockSize
    // samples, or the host's own) is not passed on (result 0).
    CorvaneWord process(int32_t offset, int32_t count);

    const AudioSettings& settings() const { return settings_; }
    // A real-time host answers without keeping a log: the log allocates, and
    // the object calls the host from the audio thread too.
    void keepRequests(bool keep) { keepRequests_ = keep; }

    CorvaneWord answerRequest(int32_t request, CorvaneWord a, int32_t b, void* c, float d) override;

  private:
    explicit AudioSession(const AudioSettings& settings);

    int32_t bufferLength() const;  // samples every audio pin's buffer holds
    void describePins();
    void storeDefault(HostPin& pin);
    void writeVariable(const HostPin& pin);
    HostPin* findPin(int32_t index);

    AudioSettings settings_;
    std::vector<HostPin> pins_;
    CorvaneWord stateValues_ = 0;  // answers to kAudioRequestStateValue so far
    bool keepRequests_ = true;
    AudioRequestObserver* observer_ = nullptr;
};

}  // namespace corvane::host
