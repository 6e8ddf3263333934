// Panel pixels on the screen, and the screen's pointer in panel pixels.
#include "live/panel_view.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <cmath>

#include "live/test_hooks.h"

namespace corvane::live {
namespace {

// Draws the editor object's picture enlarged and sends it the mouse in panel pixels. Each accepted
// mouse event is converted by panelPoint and handed to the editor with inRequest_ set, after which
// the mouse grab and the picture are brought up to date. The editor may open a menu in the middle
// of such a request, which runs a nested event loop. While that lasts, inRequest_ keeps out
// further mouse input and repaints.
constexpr uint32_t kOpaque = 0xFF000000;

// Copies the menu recursively, each submenu becoming a QMenu owned by its parent. The item's id
// travels in the action's data, where chooseFromMenu reads it back.
void addItems(QMenu& menu, const host::MenuCopy& items) {
    for (const host::MenuItemCopy& item : items) {
        if (item.divider()) {
            menu.addSeparator();
        } else if (item.opensSubmenu()) {
            QMenu* submenu = menu.addMenu(QString::fromStdString(item.text));
            submenu->setEnabled(!item.grayed());
            addItems(*submenu, item.submenu);
        } else {
            QAction* action = menu.addAction(QString::fromStdString(item.text));
            action->setData(item.id);
            action->setEnabled(!item.grayed());
            // Must come before setChecked, which has no effect on an action that is not checkable.
            action->setCheckable(item.checked());
            action->setChecked(item.checked());
        }
    }
}

// A scope that marks the span of one request into the editor object, so that
// no paint reaches it while a menu of its mouse-down is open.
class RequestSpan {
  public:
    // Clearing the flag in the destructor releases it on every way out of the scope, including an
    // exception.
    explicit RequestSpan(bool& flag) : flag_(flag) { flag_ = true; }
    ~RequestSpan() { flag_ = false; }
    RequestSpan(const RequestSpan&) = delete;
    RequestSpan& operator=(const RequestSpan&) = delete;

  private:
    bool& flag_;
};

}  // namespace

PanelView::PanelView(host::EditorSession& editor, int scale, QWidget* parent)
    : QWidget(parent), editor_(editor), scale_(scale) {
    setFixedSize(editor.view().width * scale, editor.view().height * scale);
    // Without tracking, Qt reports moves just while a button is down, and the editor would not see
    // the pointer hovering.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    editor_.menuWindow().setChooser(
        [](const host::MenuCopy& menu) { return chooseFromMenu(menu, QCursor::pos()); });
    // Fills face_ before the first paintEvent can draw it.
    repaintFace();
}

int32_t PanelView::chooseFromMenu(const host::MenuCopy& items, const QPoint& at) {
    QMenu menu;
    addItems(menu, items);
    if (reportWanted()) {
        // Runs inside exec, once the menu has its place on the screen.
        QTimer::singleShot(0, &menu, [&menu] {
            for (QAction* action : menu.actions()) {
                if (!action->isSeparator()) {
                    const QRect area = menu.actionGeometry(action);
                    report("menu-item " + action->text().toStdString(),
                           QRect(menu.mapToGlobal(area.topLeft()), area.size()));
                }
            }
        });
    }
    // Blocks in its own event loop until the menu closes, while the window's timers keep firing.
    // Dismissing the menu gives a null action, returned as 0.
    const QAction* chosen = menu.exec(at);
    return chosen != nullptr ? chosen->data().toInt() : 0;
}

void PanelView::refreshIfAsked() {
    // A repaint put off by an open request is not lost: the request's handler calls this again at
    // its end, and so does the window's refresh timer.
    if (!inRequest_ && editor_.repaintPending()) {
        repaintFace();
        update();
    }
}

void PanelView::repaintFace() {
    const host::PanelImage image = editor_.paint();
    QImage panel(image.width, image.height, QImage::Format_RGB32);
    for (int32_t y = 0; y < image.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(panel.scanLine(y));
        for (int32_t x = 0; x < image.width; ++x) {
            // Format_RGB32 expects the top byte to be 0xFF, so 0x00336699 is stored as 0xFF336699.
            row[x] = image.at(x, y) | kOpaque;
        }
    }
    // The fast transformation repeats pixels without smoothing. At scale 4 each panel pixel
    // becomes a sharp 4 x 4 block.
    face_ = panel.scaled(image.width * scale_, image.height * scale_, Qt::IgnoreAspectRatio,
                         Qt::FastTransformation);
}

void PanelView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, face_);
}

QPoint PanelView::panelPoint(const QPointF& position) const {
    // Rounds down instead of towards zero, because a grabbed pointer can be left of or above the
    // panel. At scale 4, x = -1 gives -1, where a plain cast would give 0 and look like the first
    // column.
    return QPoint(static_cast<int>(std::floor(position.x() / scale_)),
                  static_cast<int>(std::floor(position.y() / scale_)));
}

void PanelView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || inRequest_) {
        return;
    }
    const QPoint point = panelPoint(event->position());
    {
        // The inner braces end the span before refreshIfAsked, which would do nothing while
        // inRequest_ is still set.
        RequestSpan span(inRequest_);
        editor_.mouseDown(point.x(), point.y());
    }
    followPointerHold();
    refreshIfAsked();
}

void PanelView::mouseMoveEvent(QMouseEvent* event) {
    if (inRequest_) {
        return;
    }
    const QPoint point = panelPoint(event->position());
    {
        RequestSpan span(inRequest_);
        editor_.mouseMove(point.x(), point.y());
    }
    followPointerHold();
    refreshIfAsked();
}

void PanelView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || inRequest_) {
        return;
    }
    const QPoint point = panelPoint(event->position());
    {
        RequestSpan span(inRequest_);
        editor_.mouseUp(point.x(), point.y());
    }
    followPointerHold();
    refreshIfAsked();
}

// Matches Qt's mouse grab to the editor's hold, so a drag is still followed outside the panel. The
// holding_ flag makes each grab and release happen once per change, and it runs after every
// request because any of them may start or end a hold.
void PanelView::followPointerHold() {
    if (editor_.pointerHeld() && !holding_) {
        grabMouse();
        holding_ = true;
    } else if (!editor_.pointerHeld() && holding_) {
        releaseMouse();
        holding_ = false;
    }
}

}  // namespace corvane::live
