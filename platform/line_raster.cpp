// One-pixel lines stepped along their longer axis, wider lines filled row by
// row as the set of pixel centres within half the pen width of the segment.
#include "platform/line_raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <utility>

namespace corvane::platform {
namespace {

// Rounds toward minus infinity; divisor > 0.
int64_t floorDiv(int64_t dividend, int64_t divisor) {
    int64_t quotient = dividend / divisor;
    if (dividend % divisor != 0 && dividend < 0) {
        --quotient;
    }
    return quotient;
}

// floor((factor * index + offset) / divisor) without leaving 64 bits, for
// |factor| <= divisor <= 2^34, 0 <= index < 2^33 and 0 <= offset < divisor:
// the index is split so that no partial product exceeds 2^52.
int64_t floorMulDiv(int64_t factor, int64_t index, int64_t offset, int64_t divisor) {
    constexpr int kLowBits = 17;
    constexpr int64_t kLowScale = int64_t{1} << kLowBits;
    const int64_t high = factor * (index / kLowScale);
    const int64_t highQuotient = floorDiv(high, divisor);
    const int64_t highRemainder = high - highQuotient * divisor;
    return highQuotient * kLowScale +
           floorDiv(highRemainder * kLowScale + factor * (index % kLowScale) + offset, divisor);
}

// Walks |majorDelta| pixels from (majorStart, minorStart), end excluded,
// visiting only those whose major coordinate lies in [0, majorLimit).
template <typename Plot>
void walkMajorAxis(int64_t majorStart, int64_t minorStart, int64_t majorDelta, int64_t minorDelta,
                   int64_t majorLimit, Plot plot) {
    const int64_t steps = majorDelta < 0 ? -majorDelta : majorDelta;
    int64_t first = 0;
    int64_t last = steps;  // exclusive
    if (majorDelta > 0) {
        first = std::max<int64_t>(first, -majorStart);
        last = std::min<int64_t>(last, majorLimit - majorStart);
    } else {
        first = std::max<int64_t>(first, majorStart - majorLimit + 1);
        last = std::min<int64_t>(last, majorStart + 1);
    }
    const int64_t direction = majorDelta > 0 ? 1 : -1;
    for (int64_t i = first; i < last; ++i) {
        // Nearest pixel to minorDelta * i / steps, a half rounding down:
        // floor((2 * minorDelta * i + steps - 1) / (2 * steps)).
        const int64_t minor = minorStart + floorMulDiv(2 * minorDelta, i, steps - 1, 2 * steps);
        plot(majorStart + direction * i, minor);
    }
}

struct Span {
    double left = HUGE_VAL;
    double right = -HUGE_VAL;

    void cover(double from, double to) {
        if (from <= to) {
            left = std::min(left, from);
            right = std::max(right, to);
        }
    }
};

struct Segment {
    double ax, ay, bx, by, radius;
};

// The columns of row y whose centres lie within the radius of the segment:
// the chords of the two end discs and of the band between them.
Span capsuleSpan(const Segment& s, double y) {
    Span span;
    const double r2 = s.radius * s.radius;
    for (const auto& [ex, ey] : {std::pair{s.ax, s.ay}, std::pair{s.bx, s.by}}) {
        const double dy = y - ey;
        if (dy * dy <= r2) {
            const double half = std::sqrt(r2 - dy * dy);
            span.cover(ex - half, ex + half);
        }
    }
    const double dx = s.bx - s.ax;
    const double dy = s.by - s.ay;
    const double length2 = dx * dx + dy * dy;
    if (length2 == 0.0) {
        return span;
    }
    double from = -HUGE_VAL;
    double to = HUGE_VAL;
    auto limit = [&](double a, double b) {
        from = std::max(from, std::min(a, b));
        to = std::min(to, std::max(a, b));
    };
    // Distance from the line: |(x - ax) * dy - (y - ay) * dx| <= radius * length.
    const double across = (y - s.ay) * dx;
    const double reach = s.radius * std::sqrt(length2);
    if (dy != 0.0) {
        limit(s.ax + (across - reach) / dy, s.ax + (across + reach) / dy);
    } else if (std::fabs(across) > reach) {
        return span;
    }
    // Projection inside the segment: 0 <= (x - ax) * dx + (y - ay) * dy <= length2.
    const double along = (y - s.ay) * dy;
    if (dx != 0.0) {
        limit(s.ax - along / dx, s.ax + (length2 - along) / dx);
    } else if (along < 0.0 || along > length2) {
        return span;
    }
    span.cover(from, to);
    return span;
}

double clampTo(double value, double low, double high) {
    return std::min(std::max(value, low), high);
}

}  // namespace

void drawThinLine(PixelCanvas& canvas, Point from, Point to, uint32_t pixel) {
    const int64_t dx = static_cast<int64_t>(to.x) - from.x;
    const int64_t dy = static_cast<int64_t>(to.y) - from.y;
    if (dx == 0 && dy == 0) {
        return;
    }
    if (std::llabs(dx) >= std::llabs(dy)) {
        walkMajorAxis(from.x, from.y, dx, dy, canvas.width(),
                      [&](int64_t x, int64_t y) { canvas.plot(x, y, pixel); });
    } else {
        walkMajorAxis(from.y, from.x, dy, dx, canvas.height(),
                      [&](int64_t y, int64_t x) { canvas.plot(x, y, pixel); });
    }
}

void drawWideLine(PixelCanvas& canvas, Point from, Point to, int64_t width, uint32_t pixel) {
    if (canvas.width() == 0) {
        return;
    }
    // Moving the segment a little up and left keeps the pixel centres that lie
    // exactly on its upper or left border and drops those on the lower or
    // right one, so that an even pen covers exactly its width across.
    constexpr double kBorderShift = -1.0 / 4096.0;  // pixels
    const Segment s{from.x + kBorderShift, from.y + kBorderShift, to.x + kBorderShift,
                    to.y + kBorderShift, static_cast<double>(width) * 0.5};
    const double lastRow = canvas.height() - 1.0;
    const double lastColumn = canvas.width() - 1.0;
    const double top = clampTo(std::ceil(std::min(s.ay, s.by) - s.radius), 0.0, lastRow + 1.0);
    const double bottom = clampTo(std::floor(std::max(s.ay, s.by) + s.radius), -1.0, lastRow);
    for (auto y = static_cast<int64_t>(top); y <= static_cast<int64_t>(bottom); ++y) {
        const Span span = capsuleSpan(s, static_cast<double>(y));
        if (span.left > span.right) {
            continue;
        }
        const double left = clampTo(std::ceil(span.left), 0.0, lastColumn + 1.0);
        const double right = clampTo(std::floor(span.right), -1.0, lastColumn);
        canvas.fillSpan(y, static_cast<int64_t>(left), static_cast<int64_t>(right) + 1, pixel);
    }
}

}  // namespace corvane::platform
