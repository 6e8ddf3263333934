// An oscilloscope of the output: two cycles of the played note, started on
// a rising zero crossing so that the wave stands still.
#pragma once

#include <QWidget>
#include <functional>
#include <vector>

namespace corvane::live {

class ScopeView final : public QWidget {
  public:
    static constexpr int kCycles = 2;

    explicit ScopeView(QWidget* parent = nullptr);

    // samples: the latest output, oldest first.
    void show(const std::vector<float>& samples, double sampleRate, double frequency);
    // Mouse wheel steps over the scope, one a notch, up positive.
    void setWheelListener(std::function<void(int steps)> listener) { wheel_ = std::move(listener); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    std::vector<float> trace_;
    std::function<void(int)> wheel_;
};

}  // namespace corvane::live
