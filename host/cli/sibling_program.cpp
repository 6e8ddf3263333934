// corvane-host live and validate: the program of that name next to this one
// takes this process over with the words as the user gave them.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "core/program_files.h"

namespace corvane::host {

int runSiblingProgram(std::string_view command, std::string_view program,
                      const std::vector<std::string>& words) {
    const std::string path = besideProgram(std::string(program));
    std::vector<std::string> all = {path};
    all.insert(all.end(), words.begin(), words.end());
    std::vector<char*> argv;
    for (std::string& word : all) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    printError(std::string(command) + ": cannot run " + path + ": " + std::strerror(errno));
    return kExitFailure;
}

}  // namespace corvane::host
