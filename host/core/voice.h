// What the player's notes make of the pins, on the audio thread: the held
// notes with the last one sounding, pitch bend, and the host's own envelope.
#pragma once

#include <array>
#include <cstdint>

namespace corvane::host {

// A channel message as it came from a MIDI port or the computer keyboard.
struct NoteMessage {
    uint8_t status = 0;
    uint8_t data1 = 0;
    uint8_t data2 = 0;
};

struct VoiceSettings {
    double sampleRate = 48000.0;  // Hz
    double attackMs = 5.0;
    double releaseMs = 20.0;
    double bendSemitones = 2.0;  // at either end of the bend wheel
    bool drone = false;          // sounds without a note held
};

class Voice {
  public:
    static constexpr int kConcertNote = 69;             // 440 Hz
    static constexpr double kConcertPitch = 0.5;        // the Pitch value of note 69
    static constexpr double kSemitonesPerUnit = 120.0;  // one volt per octave, ten volts a unit
    static constexpr double kConcertHz = 440.0;
    // The module plays no higher than Pitch 0.9: four octaves above 440 Hz.
    static constexpr double kTopPitch = 0.9;
    static constexpr double kTopHz = 7040.0;

    explicit Voice(const VoiceSettings& settings);

    void take(const NoteMessage& message);
    // New envelope times and bend range, kept by a note already sounding.
    void retune(const VoiceSettings& settings);

    // The Pitch value of the sounding note with its bend.
    double pitch() const;
    double frequency() const;  // Hz
    // The note sounding, or the last one through its release.
    int note() const { return lastNote_; }
    bool gate() const { return count_ > 0 || drone_; }
    // The envelope's next gain, one sample on.
    float nextGain();
    // Whether the envelope is at rest at silence (nothing to hear).
    bool silent() const { return !gate() && gain_ <= 0.0; }

  private:
    void press(int note);
    void release(int note);

    std::array<uint8_t, 128> held_{};  // oldest first
    int count_ = 0;
    int lastNote_ = kConcertNote;  // keeps sounding through the release
    double bend_ = 0.0;            // of the wheel's travel, -1 to 1
    double bendSemitones_;
    bool drone_;
    double gain_ = 0.0;
    double attackStep_;   // gain per sample
    double releaseStep_;  // gain per sample
};

}  // namespace corvane::host
