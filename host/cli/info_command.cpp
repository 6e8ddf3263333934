// corvane-host info: what the module says about itself and its pins.
#include <iomanip>
#include <iostream>
#include <sstream>

#include "cli/commands.h"
#include "cli/option_values.h"
#include "core/audio_session.h"
#include "core/module_library.h"

namespace corvane::host {
namespace {

// Prints a module's properties and then its pins, in two stages. The library is opened and its
// properties are printed first; only then is a session created, from which the pins are read. When
// the session fails, the first half has therefore been printed already. Pin types without a name
// here appear by number, so an unfamiliar module can still be listed.
std::string typeName(int32_t type) {
    switch (type) {
        case kPinEnumeration:
            return "enumeration";
        case kPinText:
            return "text";
        case kPinByte:
            return "8-bit value";
        case kPinAudio:
            return "audio";
        case kPinWord6:
        case kPinWord8:
            return "32-bit value";
        default:
            return "type " + std::to_string(type);
    }
}

// A negative value prints as its 64-bit two's complement: 255 gives 0xff, -1 gives 0x and sixteen
// f digits.
std::string hex(int64_t value) {
    std::ostringstream text;
    text << "0x" << std::hex << value;
    return text.str();
}

// An empty text prints no line, and a newline at the very end adds none.
void printAbout(const std::string& about) {
    std::istringstream lines(about);
    std::string line;
    while (std::getline(lines, line)) {
        std::cout << "  | " << line << "\n";
    }
}

void printPin(const HostPin& pin) {
    std::ostringstream line;
    line << "  " << std::setw(2) << pin.index << "  " << std::left << std::setw(8) << pin.name
         << std::setw(7) << (pin.direction == kPinOutput ? "output" : "input") << std::setw(13)
         << typeName(pin.type) << std::right;
    if (pin.hasDefault) {
        line << " default \"" << pin.defaultText << "\"";
    }
    if (pin.hasChoices) {
        line << " choices \"" << pin.choices << "\"";
    }
    if (pin.flags != 0) {
        line << " flags " << hex(pin.flags);
    }
    std::string text = line.str();
    // The type column is padded, which leaves trailing spaces when no default, choices or flags
    // follow.
    text.erase(text.find_last_not_of(' ') + 1);
    std::cout << text << "\n";
}

}  // namespace

int runInfo(const ParsedArguments& arguments, const ProgramContext& context) {
    std::string path;
    std::string error;
    // A path that cannot be settled is a usage error; a module that does not open, below, is a
    // failure.
    if (!readModulePath(arguments, 0, context, path, error)) {
        printError("info: " + error);
        return kExitUsage;
    }
    const std::unique_ptr<ModuleLibrary> library = ModuleLibrary::open(path, error);
    if (library == nullptr) {
        printError("info: " + error);
        return kExitFailure;
    }
    const ModuleInfo& info = library->properties();
    std::cout << "module      " << library->path() << "\n"
              << "name        \"" << info.name << "\"\n"
              << "identifier  \"" << info.identifier << "\""
              << (info.identifierIsName ? " (the same text as the name)" : "") << "\n"
              << "flags       " << info.propertyFlags << " (" << hex(info.propertyFlags) << ")\n"
              << "code        " << info.propertyCode << "\n"
              << "about text\n";
    printAbout(info.aboutText);

    // Default settings suffice, since nothing is played. Being declared after the library, the
    // session is destroyed before it.
    const std::unique_ptr<AudioSession> session =
        AudioSession::create(library->entryPoints(), AudioSettings(), error);
    if (session == nullptr) {
        printError("info: " + error);
        return kExitFailure;
    }
    std::cout << "pins        " << session->pins().size() << "\n";
    for (const HostPin& pin : session->pins()) {
        printPin(pin);
    }
    return kExitSuccess;
}

}  // namespace corvane::host
