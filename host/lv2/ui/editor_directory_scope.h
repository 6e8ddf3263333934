// The editor object keeps its wave files in the current directory; inside a
// DAW that is the DAW's. Each call into the editor runs in the per-user state
// directory instead, and the DAW's directory is back as soon as it returns.
#pragma once

#include <string>

namespace corvane::lv2 {

class EditorDirectoryScope {
  public:
    // Enters the directory; an empty path, or one that cannot be entered,
    // leaves the current directory as it is.
    explicit EditorDirectoryScope(const std::string& directory);
    ~EditorDirectoryScope();  // back to the directory it found
    EditorDirectoryScope(const EditorDirectoryScope&) = delete;
    EditorDirectoryScope& operator=(const EditorDirectoryScope&) = delete;

  private:
    int previous_ = -1;  // an open descriptor of the directory it found
};

}  // namespace corvane::lv2
