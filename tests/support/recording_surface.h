// A drawing surface that draws nothing and writes every call down in order,
// one readable line per call, tracking which objects are selected and alive.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/drawing_surface.h"

namespace corvane::testing {

// Painting code gets made-up handles from the create calls and passes them back to select, fill
// and delete; each call appends its line to log, where tests search with find and countOf. Handles
// are keys into objects_, which holds an object's kind, printable name and whether it was made or
// deleted, while selected_ holds the current handle for each kind. A pen and a font exist from the
// start, as if the host had selected them, so tests can check that a paint puts them back.
class RecordingSurface : public platform::DrawingSurface {
  public:
    enum class Kind { pen, brush, font };

    RecordingSurface() {
        // The two host objects take numbers 1 and 2, so the first object a paint creates is number
        // 3, such as "pen#3". No brush is selected at the start.
        hostPen_ = make(Kind::pen, "hostPen");
        hostFont_ = make(Kind::font, "hostFont");
        selected_[Kind::pen] = hostPen_;
        selected_[Kind::font] = hostFont_;
    }

    // Lines such as "moveTo 0 50", "fillRect 0 0 37 12 brush#3", "text 0 0 |  Wave|".
    std::vector<std::string> log;
    // Every gradient fill's two vertices, in order.
    std::vector<std::pair<platform::GradientVertex, platform::GradientVertex>> gradients;

    platform::ObjectHandle hostPen() const { return hostPen_; }
    platform::ObjectHandle hostFont() const { return hostFont_; }
    // Throws std::out_of_range for Kind::brush until selectObject has been called, because only
    // the pen and font have entries from the start.
    platform::ObjectHandle selected(Kind kind) const { return selected_.at(kind); }
    // Objects made during the paint that were never deleted.
    int liveObjects() const {
        int live = 0;
        for (const auto& [handle, object] : objects_) {
            // The host's pen and font never have made set, so they don't count as leaks.
            live += (object.made && !object.deleted) ? 1 : 0;
        }
        return live;
    }

    // Index of the first line that starts with prefix at or after from; -1 if none.
    int find(const std::string& prefix, int from = 0) const {
        for (int i = from; i < static_cast<int>(log.size()); ++i) {
            // A line shorter than the prefix simply compares unequal. The match is purely textual:
            // "createPen 1" also finds a line starting "createPen 12", so end the prefix with a
            // space to match a whole number.
            if (log[i].compare(0, prefix.size(), prefix) == 0) {
                return i;
            }
        }
        return -1;
    }
    int countOf(const std::string& prefix) const {
        int n = 0;
        for (const std::string& line : log) {
            n += line.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
        }
        return n;
    }

    platform::ObjectHandle createPen(int32_t width, platform::Color color) override {
        platform::ObjectHandle pen = make(Kind::pen, "pen#");
        // Set here rather than in make(), which also builds the host's objects.
        objects_[pen].made = true;
        log.push_back("createPen " + std::to_string(width) + " " + hex(color) + " " + name(pen));
        return pen;
    }
    platform::ObjectHandle createSolidBrush(platform::Color color) override {
        platform::ObjectHandle brush = make(Kind::brush, "brush#");
        objects_[brush].made = true;
        log.push_back("createBrush " + hex(color) + " " + name(brush));
        return brush;
    }
    platform::ObjectHandle createFont(const platform::FontSpec& font) override {
        platform::ObjectHandle handle = make(Kind::font, "font#");
        objects_[handle].made = true;
        log.push_back("createFont " + std::to_string(font.height) + " " + font.face + " " +
                      name(handle));
        return handle;
    }
    platform::ObjectHandle selectObject(platform::ObjectHandle object) override {
        auto found = objects_.find(object);
        if (found == objects_.end()) {
            log.push_back("select unknown");
            return nullptr;
        }
        // Read before the overwrite, so the caller gets the handle it needs to restore later. The
        // first brush selected has no predecessor, and the lookup then yields null.
        platform::ObjectHandle previous = selected_[found->second.kind];
        selected_[found->second.kind] = object;
        log.push_back("select " + name(object));
        return previous;
    }
    bool deleteObject(platform::ObjectHandle object) override {
        auto found = objects_.find(object);
        if (found != objects_.end()) {
            // The entry is only marked, not erased, so its name still appears in later log lines
            // and a second delete doesn't change the live count. The selection is left as it was,
            // even if this object is the selected one.
            found->second.deleted = true;
        }
        log.push_back("delete " + name(object));
        return true;
    }
    void moveTo(int32_t x, int32_t y) override { log.push_back("moveTo " + pair(x, y)); }
    void lineTo(int32_t x, int32_t y) override { log.push_back("lineTo " + pair(x, y)); }
    void fillRect(const platform::Rect& rect, platform::ObjectHandle brush) override {
        log.push_back("fillRect " + pair(rect.left, rect.top) + " " +
                      pair(rect.right, rect.bottom) + " " + name(brush));
    }
    void gradientFillVertical(const platform::GradientVertex* vertices, uint32_t vertexCount,
                              const platform::GradientRect* rects, uint32_t rectCount) override {
        std::string line =
            "gradient " + std::to_string(vertexCount) + " " + std::to_string(rectCount);
        // Only the shape of one rectangle with two vertices is read in detail; other counts log
        // just the two numbers and add nothing to gradients.
        if (vertexCount == 2 && rectCount == 1) {
            line += " " + pair(vertices[0].x, vertices[0].y) + " " +
                    pair(vertices[1].x, vertices[1].y) + " rect " +
                    std::to_string(rects[0].upperLeft) + " " + std::to_string(rects[0].lowerRight);
            gradients.emplace_back(vertices[0], vertices[1]);
        }
        log.push_back(line);
    }
    void setTextColor(platform::Color color) override { log.push_back("textColor " + hex(color)); }
    void setBackgroundMode(platform::BackgroundMode mode) override {
        log.push_back(mode == platform::BackgroundMode::transparent ? "bkMode transparent"
                                                                    : "bkMode opaque");
    }
    void setTextAlign(uint32_t align) override {
        log.push_back("textAlign " + std::to_string(align));
    }
    void textOut(int32_t x, int32_t y, const char* text, int32_t length) override {
        // Takes exactly length characters, so the text needs no terminator. The bars make leading
        // and trailing spaces visible.
        log.push_back("text " + pair(x, y) + " |" + std::string(text, length) + "|");
    }

  private:
    struct Object {
        Kind kind;
        std::string name;
        bool made = false;
        bool deleted = false;
    };

    // Names end in '#' get the object's number appended: "pen#3".
    platform::ObjectHandle make(Kind kind, std::string label) {
        // Incremented before use, so no handle is ever null. The value is just a number dressed as
        // a pointer and must never be dereferenced. All kinds share the counter, so a brush made
        // right after pen#3 is brush#4.
        auto handle = reinterpret_cast<platform::ObjectHandle>(static_cast<uintptr_t>(++next_));
        if (!label.empty() && label.back() == '#') {
            label += std::to_string(next_);
        }
        objects_[handle] = Object{kind, label};
        return handle;
    }
    std::string name(platform::ObjectHandle handle) const {
        auto found = objects_.find(handle);
        // Handles that make() never issued, including a null one, print as "null".
        return found != objects_.end() ? found->second.name : "null";
    }
    static std::string pair(int32_t x, int32_t y) {
        return std::to_string(x) + " " + std::to_string(y);
    }
    static std::string hex(platform::Color color) {
        static const char digits[] = "0123456789ABCDEF";
        std::string text = "0x";
        // Six digits from bit 23 down to bit 0, with leading zeros kept and higher bits dropped:
        // 0xFF00 becomes "0x00FF00".
        for (int shift = 20; shift >= 0; shift -= 4) {
            text.push_back(digits[(color >> shift) & 0xF]);
        }
        return text;
    }

    std::map<platform::ObjectHandle, Object> objects_;
    std::map<Kind, platform::ObjectHandle> selected_;
    platform::ObjectHandle hostPen_ = nullptr;
    platform::ObjectHandle hostFont_ = nullptr;
    uintptr_t next_ = 0;
};

}  // namespace corvane::testing
