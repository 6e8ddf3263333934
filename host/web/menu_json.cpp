// Menu captions are the module's own bytes: quotes, backslashes and control
// characters are escaped, everything else passes as the UTF-8 it is.
#include "web/menu_json.h"

#include <cstdio>

namespace corvane::host {
namespace {

void appendString(std::string& out, const std::string& text) {
    out += '"';
    for (const char c : text) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be negative, pass the < 0x20 test
        // and be wrongly escaped.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
}

// Starts with a comma, so a member must already precede it; `name` goes in unescaped.
void appendFlag(std::string& out, const char* name, bool value) {
    out += ",\"";
    out += name;
    out += value ? "\":true" : "\":false";
}

// Writes a bare member without outer braces, so menuJson and an item with a submenu can both embed
// it. Calls itself once per submenu level; an empty menu gives "items":[].
void appendItems(std::string& out, const MenuCopy& menu) {
    out += "\"items\":[";
    bool first = true;
    for (const MenuItemCopy& item : menu) {
        out += first ? "{" : ",{";
        first = false;
        out += "\"text\":";
        appendString(out, item.text);
        out += ",\"id\":" + std::to_string(item.id);
        appendFlag(out, "grayed", item.grayed());
        appendFlag(out, "checked", item.checked());
        appendFlag(out, "divider", item.divider());
        if (item.opensSubmenu()) {
            out += ',';
            appendItems(out, item.submenu);
        }
        out += '}';
    }
    out += ']';
}

}  // namespace

// An empty menu at 3, 4 gives {"x":3,"y":4,"items":[]}.
std::string menuJson(const MenuCopy& menu, int32_t x, int32_t y) {
    std::string out = "{\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) + ',';
    appendItems(out, menu);
    out += '}';
    return out;
}

}  // namespace corvane::host
