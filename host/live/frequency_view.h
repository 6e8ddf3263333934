// The output's spectrum on a logarithmic frequency axis in decibels, with
// the played note's harmonics marked by number.
#pragma once

#include <QWidget>
#include <vector>

namespace corvane::live {

class SpectrumView final : public QWidget {
  public:
    static constexpr int kHarmonics = 31;  // as many as the panel has bars

    explicit SpectrumView(QWidget* parent = nullptr);

    // samples: a power of two of the latest output.
    void show(const std::vector<float>& samples, double sampleRate, double frequency);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    double xOf(double hz) const;

    std::vector<float> decibels_;
    double sampleRate_ = 48000.0;
    double frequency_ = 0.0;
};

}  // namespace corvane::live
