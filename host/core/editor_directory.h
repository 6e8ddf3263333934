// The directory the module's editor runs in. The editor keeps its wave files
// ("Corvane.qul", "CorvaneTemp.qul") in the process's current directory, so a
// program changes into a directory of its choosing before it makes one: a
// per-user state directory by default, or one the user names.
#pragma once

#include <string>

#include "core/command_line.h"

namespace corvane::host {

class EditorDirectory {
  public:
    EditorDirectory() = default;
    ~EditorDirectory();
    EditorDirectory(EditorDirectory&& other) noexcept;
    EditorDirectory& operator=(EditorDirectory&& other) noexcept;
    EditorDirectory(const EditorDirectory&) = delete;
    EditorDirectory& operator=(const EditorDirectory&) = delete;

    // `named` empty: the state directory, made with mode 0700 when missing
    // and refused unless it is a real directory (not a symbolic link) owned
    // by this user. Otherwise the existing directory the user names. False
    // with a one-line reason naming the directory.
    bool open(const std::string& named, std::string& error);

    // Makes the opened directory the current one, remembering the one the
    // program was started in for fromStartingDirectory.
    bool enter(std::string& error);

    const std::string& path() const { return path_; }

  private:
    int descriptor_ = -1;
    std::string path_;
};

// --editor-dir DIR, the option of every command that makes the editor.
OptionInfo editorDirectoryOption();
// Opens the directory it names, or the default one.
bool readEditorDirectory(const ParsedArguments& arguments, EditorDirectory& directory,
                         std::string& error);

// "${XDG_STATE_HOME:-$HOME/.local/state}/corvane"; empty when neither
// variable names an absolute directory.
std::string defaultEditorDirectory();

// A path the user gave, as it is reached from the current directory: a
// relative one is taken from the directory the program was started in once
// an editor directory has been entered.
std::string fromStartingDirectory(const std::string& path);

}  // namespace corvane::host
