// The module's panel in a Qt widget: painted through the portable surface,
// enlarged without blur, given the real pointer, with the module's pop-up
// menus shown as QMenus.
#pragma once

#include <QImage>
#include <QWidget>

#include "core/editor_session.h"

namespace corvane::live {

class PanelView final : public QWidget {
  public:
    PanelView(host::EditorSession& editor, int scale, QWidget* parent = nullptr);

    // Paints again when the panel asked for it (kEditorRequestRepaint).
    void refreshIfAsked();
    int scale() const { return scale_; }

    // The id the player chose in a menu built from the module's tree; 0 dismissed.
    static int32_t chooseFromMenu(const host::MenuCopy& menu, const QPoint& at);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QPoint panelPoint(const QPointF& position) const;
    // Holds the pointer while the panel asks for it (kEditorRequestCapture to
    // kEditorRequestIsCaptured).
    void followPointerHold();
    void repaintFace();

    host::EditorSession& editor_;
    const int scale_;
    QImage face_;  // the panel's pixels, enlarged
    bool inRequest_ = false;
    bool holding_ = false;
};

}  // namespace corvane::live
