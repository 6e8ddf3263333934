// Where the programs find each other and the module file: next to the
// running program, or for the module also in the library folder of an
// installed tree (PREFIX/bin/PROGRAM, PREFIX/lib/corvane/MODULE).
#pragma once

#include <string>

namespace corvane::host {

#ifdef _WIN32
inline constexpr char kModuleFileName[] = "QUL Corvane_B.sem";
#else
inline constexpr char kModuleFileName[] = "QUL Corvane_B.so";
#endif
// The module's folder in an installed tree, from the folder above the
// programs' (PREFIX/bin/.. is PREFIX).
inline constexpr char kInstalledModuleFolder[] = "lib/corvane/";

// The running program's file; empty when the system cannot tell.
std::string programFile();

// A file next to the running program.
std::string besideProgram(const std::string& name);

// The module next to the program when it is there, else the installed one
// when that is there, else the name next to the program (for the message).
std::string defaultModulePath();

}  // namespace corvane::host
