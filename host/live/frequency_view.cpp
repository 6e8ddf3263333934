// The spectrum's picture: the curve, a decibel grid, the harmonic marks.
#include "live/frequency_view.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "live/frequency_analysis.h"

namespace corvane::live {
namespace {

// Keeps the latest spectrum and paints it over a decibel grid, with ticks for the note's
// harmonics. show() computes the decibels once and asks for a repaint; paintEvent() then works
// from the stored values, so a resize needs no new samples. The marks and the curve share xOf()
// for frequency, and the grid and the curve share yOf for level, which keeps them lined up.
constexpr double kLowHz = 20.0;
constexpr double kTopDb = 0.0;
constexpr double kBottomDb = -96.0;
constexpr double kGridDb = 24.0;
constexpr int kLabelGap = 6;  // pixels between harmonic numbers
const QColor kBackground(16, 20, 28);
const QColor kGrid(48, 56, 72);
const QColor kCurve(120, 180, 240);
const QColor kMark(230, 180, 90);

}  // namespace

SpectrumView::SpectrumView(QWidget* parent) : QWidget(parent) {
    setMinimumSize(400, 200);
}

void SpectrumView::show(const std::vector<float>& samples, double sampleRate, double frequency) {
    decibels_ = spectrumDecibels(samples);
    sampleRate_ = sampleRate;
    frequency_ = frequency;
    update();
}

double SpectrumView::xOf(double hz) const {
    const double top = sampleRate_ / 2.0;
    // 20 Hz lands on 0 and half the sample rate on the right edge; at 48000 Hz and a width of 400,
    // 200 Hz lies at 400 * ln 10 / ln 1200, about 130. Zero has no logarithm, so callers first
    // drop what is below kLowHz.
    return width() * std::log(hz / kLowHz) / std::log(top / kLowHz);
}

void SpectrumView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
    const auto yOf = [this](double db) {
        // 0 dB is the top edge, -48 is half way down, and levels under -96 stay on the bottom
        // edge.
        return height() * (kTopDb - std::clamp(db, kBottomDb, kTopDb)) / (kTopDb - kBottomDb);
    };
    painter.setPen(kGrid);
    for (double db = kTopDb - kGridDb; db > kBottomDb; db -= kGridDb) {
        painter.drawLine(QPointF(0, yOf(db)), QPointF(width(), yOf(db)));
        painter.drawText(QPointF(2, yOf(db) - 2), QString("%1 dB").arg(db));
    }
    if (decibels_.empty()) {
        return;
    }
    // decibels_ holds half the transform's size: 2048 bins at 48000 Hz are 48000 / 4096, about
    // 11.7 Hz apart.
    const double binHz = sampleRate_ / (2.0 * static_cast<double>(decibels_.size()));
    painter.setPen(kMark);
    double lastLabel = -1e9;  // right edge of the last number drawn
    for (int n = 1; n <= kHarmonics && frequency_ > 0.0; ++n) {
        const double hz = n * frequency_;
        if (hz < kLowHz || hz >= sampleRate_ / 2.0) {
            continue;
        }
        const double x = xOf(hz);
        painter.drawLine(QPointF(x, height() - 10), QPointF(x, height()));
        const QString label = QString::number(n);
        const double labelWidth = painter.fontMetrics().horizontalAdvance(label);
        // The tick is drawn regardless; its number is left out where it would crowd the last one,
        // since higher harmonics lie closer together on this axis.
        if (x - labelWidth / 2 - lastLabel >= kLabelGap) {
            painter.drawText(QPointF(x - labelWidth / 2, height() - 12), label);
            lastLabel = x + labelWidth / 2;
        }
    }
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    bool started = false;
    for (std::size_t k = 1; k < decibels_.size(); ++k) {
        const double hz = k * binHz;
        if (hz < kLowHz) {
            continue;
        }
        const QPointF point(xOf(hz), yOf(decibels_[k]));
        if (!started) {
            path.moveTo(point);
            started = true;
        } else {
            path.lineTo(point);
        }
    }
    painter.setPen(QPen(kCurve, 1.2));
    painter.drawPath(path);
}

}  // namespace corvane::live
