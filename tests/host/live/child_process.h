// The host core's child process as the live tests start their programs:
// standard error kept in a file, the program run in the test's own
// directory, and gone with the test should the test be killed.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/child_process.h"

namespace corvane::livetest {

using host::milliseconds;

inline host::ChildSettings childSettings(const std::map<std::string, std::string>& environment,
                                         const std::string& errorFile,
                                         const std::string& directory) {
    host::ChildSettings settings;
    settings.environment = environment;
    settings.errorFile = errorFile;
    settings.directory = directory;
    settings.endsWithParent = true;
    return settings;
}

class ChildProcess : public host::ChildProcess {
  public:
    // environment: added to this process's own.
    ChildProcess(const std::vector<std::string>& command,
                 const std::map<std::string, std::string>& environment,
                 const std::string& errorFile, const std::string& directory)
        : host::ChildProcess(command, childSettings(environment, errorFile, directory)) {}
};

// Runs a program to its end; its exit status (-1 when it could not start or
// was killed after the timeout).
inline int runToEnd(const std::vector<std::string>& command,
                    const std::map<std::string, std::string>& environment,
                    const std::string& errorFile, const std::string& directory,
                    milliseconds timeout = milliseconds(20000)) {
    return host::runToEnd(command, childSettings(environment, errorFile, directory), timeout);
}

}  // namespace corvane::livetest
