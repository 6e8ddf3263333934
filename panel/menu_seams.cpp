// Placeholders for the menu stages of mouseDown until panel/menus/ provides
// them: no menu is shown and no command runs.
#include "wave_editor_panel.h"

namespace corvane {

void WaveEditorPanel::showContextMenu(ViewRecord&, int32_t, int32_t) {}

PublishRequests WaveEditorPanel::runMenuCommand() {
    menuCommand = 0;
    return PublishRequests{};
}

}  // namespace corvane
