// The scope's trace: the window's newest span that starts on a rising zero.
#include "live/scope_view.h"

#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "live/frequency_analysis.h"

namespace corvane::live {
namespace {

constexpr int kWheelNotch = 120;       // Qt's angle units per notch
constexpr std::size_t kMinTrace = 32;  // samples
constexpr float kMinPeak = 0.05f;      // below this the trace is drawn at this scale
constexpr double kFill = 0.9;          // of the half height at the peak
const QColor kBackground(16, 20, 28);
const QColor kGrid(48, 56, 72);
const QColor kTrace(120, 220, 140);

}  // namespace

ScopeView::ScopeView(QWidget* parent) : QWidget(parent) {
    setMinimumSize(400, 200);
}

void ScopeView::show(const std::vector<float>& samples, double sampleRate, double frequency) {
    std::size_t span = samples.size() / 2;
    if (frequency > 0.0) {
        span = std::clamp(static_cast<std::size_t>(kCycles * sampleRate / frequency), kMinTrace,
                          samples.size() / 2);
    }
    const std::size_t start = risingZeroBefore(samples, samples.size() - span);
    trace_.assign(samples.begin() + static_cast<std::ptrdiff_t>(start),
                  samples.begin() + static_cast<std::ptrdiff_t>(start + span));
    update();
}

void ScopeView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
    const double middle = height() / 2.0;
    painter.setPen(kGrid);
    painter.drawLine(0, static_cast<int>(middle), width(), static_cast<int>(middle));
    if (trace_.size() < 2) {
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    const double step = static_cast<double>(width()) / static_cast<double>(trace_.size() - 1);
    // Scaled to the trace's peak, so that a quiet wave still shows its shape.
    float peak = kMinPeak;
    for (float sample : trace_) {
        peak = std::max(peak, std::abs(sample));
    }
    const double gain = middle * kFill / peak;
    for (std::size_t i = 0; i < trace_.size(); ++i) {
        const QPointF point(i * step, middle - trace_[i] * gain);
        if (i == 0) {
            path.moveTo(point);
        } else {
            path.lineTo(point);
        }
    }
    painter.setPen(QPen(kTrace, 1.5));
    painter.drawPath(path);
}

void ScopeView::wheelEvent(QWheelEvent* event) {
    const int steps = event->angleDelta().y() / kWheelNotch;
    if (steps != 0 && wheel_) {
        wheel_(steps);
    }
    event->accept();
}

}  // namespace corvane::live
