// The WAV header written by hand: RIFF, a "fmt " chunk naming IEEE float
// with its (empty) extension size, the "fact" chunk that every format but
// PCM carries, and the data. The extensible form would name the same format,
// but sox reads it with a warning.
#include "cli/wav_file.h"

#include <array>
#include <cstring>

namespace corvane::host {
namespace {

constexpr uint16_t kFormatFloat = 3;  // WAVE_FORMAT_IEEE_FLOAT
constexpr uint16_t kChannels = 1;
constexpr uint16_t kBitsPerSample = 32;
constexpr uint16_t kExtensionBytes = 0;
constexpr uint32_t kFormatChunkBytes = 18;
constexpr uint32_t kFactChunkBytes = 4;
constexpr std::size_t kHeaderBytes = 12 + 8 + kFormatChunkBytes + 8 + kFactChunkBytes + 8;

class HeaderBytes {
  public:
    void text(const char* four) { append(four, 4); }
    void u16(uint16_t value) { little(value, 2); }
    void u32(uint32_t value) { little(value, 4); }
    const unsigned char* data() const { return bytes_.data(); }
    std::size_t size() const { return size_; }

  private:
    void little(uint32_t value, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            bytes_[size_++] = static_cast<unsigned char>(value >> (8 * i));
        }
    }
    void append(const void* data, std::size_t size) {
        std::memcpy(bytes_.data() + size_, data, size);
        size_ += size;
    }

    std::array<unsigned char, kHeaderBytes> bytes_{};
    std::size_t size_ = 0;
};

HeaderBytes header(int32_t sampleRate, uint32_t samples) {
    const uint32_t blockAlign = kChannels * sizeof(float);
    const uint32_t dataBytes = samples * blockAlign;
    HeaderBytes out;
    out.text("RIFF");
    out.u32(static_cast<uint32_t>(kHeaderBytes - 8) + dataBytes);
    out.text("WAVE");
    out.text("fmt ");
    out.u32(kFormatChunkBytes);
    out.u16(kFormatFloat);
    out.u16(kChannels);
    out.u32(static_cast<uint32_t>(sampleRate));
    out.u32(static_cast<uint32_t>(sampleRate) * blockAlign);
    out.u16(static_cast<uint16_t>(blockAlign));
    out.u16(kBitsPerSample);
    out.u16(kExtensionBytes);
    out.text("fact");
    out.u32(kFactChunkBytes);
    out.u32(samples);
    out.text("data");
    out.u32(dataBytes);
    return out;
}

}  // namespace

bool WavFile::create(const std::string& target, int32_t sampleRate, uint64_t samples,
                     std::string& error) {
    if (!output_.open(target, error)) {
        return false;
    }
    if (samples > kMaxSamples) {
        error = output_.failure("too many samples for a WAV file");
        output_.discard();
        return false;
    }
    announced_ = samples;
    written_ = 0;
    const HeaderBytes bytes = header(sampleRate, static_cast<uint32_t>(samples));
    return output_.write(bytes.data(), bytes.size(), error);
}

bool WavFile::write(const float* samples, std::size_t count, std::string& error) {
    // Floats are stored as this machine holds them: WAV is little-endian.
    static_assert(sizeof(float) == 4 && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__);
    written_ += count;
    return output_.write(samples, count * sizeof(float), error);
}

bool WavFile::commit(std::string& error) {
    if (written_ != announced_) {
        error = output_.failure("the samples do not match the header");
        output_.discard();
        return false;
    }
    return output_.commit(error);
}

}  // namespace corvane::host
