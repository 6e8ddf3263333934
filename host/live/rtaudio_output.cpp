// RtAudio output: the device, the rate, the callback.
#include "live/rtaudio_output.h"

#include <algorithm>

#include "core/allocation_counter.h"
#include "live/live_engine.h"

namespace corvane::live {
namespace {

// Plays the engine through an RtAudio stream: open picks a device and opens the stream, start
// publishes the engine and sets the stream running, stop takes both down again. The callback gets
// the object itself as its user data and finds the engine through an atomic pointer, because it
// runs on the audio thread. RtAudio's exceptions end here; from open and start they come back as
// one line of error text.
constexpr unsigned kFallbackRate = 48000;  // Hz, for a device that names none
constexpr unsigned kMaxChannels = 2;       // of an ALSA or PulseAudio device

}  // namespace

RtAudioOutput::~RtAudioOutput() {
    stop();
}

std::unique_ptr<RtAudioOutput> RtAudioOutput::open(RtAudio::Api api,
                                                   const AudioOutputSettings& settings,
                                                   std::string& error) {
    // The constructor is private, out of reach of make_unique.
    std::unique_ptr<RtAudioOutput> output(new RtAudioOutput());
    if (!output->openWith(api, settings, error)) {
        return nullptr;
    }
    return output;
}

bool RtAudioOutput::openWith(RtAudio::Api api, const AudioOutputSettings& settings,
                             std::string& error) {
    const std::string name = RtAudio::getApiDisplayName(api);
    std::vector<RtAudio::Api> compiled;
    RtAudio::getCompiledApi(compiled);
    // Checked beforehand because RtAudio, asked for an API it was built without, goes on to try
    // others instead of failing.
    if (std::find(compiled.begin(), compiled.end(), api) == compiled.end()) {
        error = name + " is not available in this RtAudio";
        return false;
    }
    try {
        auto audio = std::make_unique<RtAudio>(api);
        audio->showWarnings(false);
        const unsigned count = audio->getDeviceCount();
        if (count == 0) {
            error = "no " + name + " output device";
            return false;
        }
        unsigned device = audio->getDefaultOutputDevice();
        RtAudio::DeviceInfo info;
        // With no device named this is true from the start, so the search is skipped and the
        // default device stays.
        bool found = settings.device.empty();
        for (unsigned i = 0; i < count && !found; ++i) {
            RtAudio::DeviceInfo candidate = audio->getDeviceInfo(i);
            // The first usable device whose name contains the text wins; one that has only inputs
            // is passed over even if its name fits.
            if (candidate.probed && candidate.outputChannels > 0 &&
                candidate.name.find(settings.device) != std::string::npos) {
                device = i;
                found = true;
            }
        }
        if (!found) {
            error = "no " + name + " output device named '" + settings.device + "'";
            return false;
        }
        // The default device has not been through the checks of the loop, so the final choice is
        // queried and tested here.
        info = audio->getDeviceInfo(device);
        if (!info.probed || info.outputChannels == 0) {
            error = "the " + name + " device '" + info.name + "' has no output";
            return false;
        }
        RtAudio::StreamParameters parameters;
        parameters.deviceId = device;
        parameters.nChannels = std::min(info.outputChannels, kMaxChannels);
        unsigned rate = settings.rate;
        if (rate == 0) {
            // A rate of 0 leaves the choice to the device: its preferred rate, else the last one
            // it lists, so 44100 and 96000 with no preference give 96000.
            rate = info.preferredSampleRate != 0 ? info.preferredSampleRate
                   : !info.sampleRates.empty()   ? info.sampleRates.back()
                                                 : kFallbackRate;
        }
        unsigned frames = settings.buffer;
        RtAudio::StreamOptions options;
        options.streamName = settings.clientName;
        options.flags = RTAUDIO_MINIMIZE_LATENCY;
        // RtAudio may change frames to the size it really uses, so buffer_ is taken from it only
        // afterwards. The stream keeps this as a raw pointer, so the object must outlive it.
        audio->openStream(&parameters, nullptr, RTAUDIO_FLOAT32, rate, &frames,
                          &RtAudioOutput::callback, this, &options);
        systemName_ = name;
        deviceName_ = info.name;
        rate_ = audio->getStreamSampleRate();
        buffer_ = frames;
        channels_ = parameters.nChannels;
        // Handed over last: after a failed open audio_ is still null, and stop has nothing to do.
        audio_ = std::move(audio);
        return true;
    } catch (const RtAudioError& failure) {
        error = name + ": " + failure.getMessage();
        return false;
    }
}

bool RtAudioOutput::start(LiveEngine& engine, std::string& error) {
    // Stored before the stream starts, so that the first callback already finds the engine.
    engine_.store(&engine, std::memory_order_release);
    try {
        audio_->startStream();
        return true;
    } catch (const RtAudioError& failure) {
        error = systemName_ + ": " + failure.getMessage();
        return false;
    }
}

void RtAudioOutput::stop() {
    if (audio_ == nullptr) {
        return;
    }
    try {
        if (audio_->isStreamRunning()) {
            audio_->stopStream();
        }
        if (audio_->isStreamOpen()) {
            audio_->closeStream();
        }
    } catch (const RtAudioError&) {
        // The stream is gone either way.
    }
    // By now the stream has been stopped and closed, and only then is the engine pointer cleared.
    // A second stop returns at the null check above.
    audio_.reset();
    engine_.store(nullptr, std::memory_order_release);
}

int RtAudioOutput::callback(void* output, void*, unsigned frames, double,
                            RtAudioStreamStatus status, void* self) {
    host::countThisThread();
    auto* samples = static_cast<float*>(output);
    const auto* stream = static_cast<const RtAudioOutput*>(self);
    LiveEngine* engine = stream->engine_.load(std::memory_order_acquire);
    if (engine == nullptr) {
        // The buffer is interleaved, so 256 frames of 2 channels are 512 samples to silence.
        std::fill(samples, samples + static_cast<std::size_t>(frames) * stream->channels_, 0.0f);
        return 0;
    }
    engine->render(samples, static_cast<int32_t>(stream->channels_), static_cast<int32_t>(frames),
                   (status & RTAUDIO_OUTPUT_UNDERFLOW) != 0);
    // Zero tells RtAudio to keep the stream running.
    return 0;
}

}  // namespace corvane::live
