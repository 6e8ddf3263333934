// The UI's instance: made from the bundle, driven by the host's idle calls.
#include "lv2/ui/panel_ui.h"

#include <cmath>

#include "core/editor_directory.h"
#include "core/product_pins.h"
#include "lv2/plugin_names.h"
#include "lv2/ui/editor_directory_scope.h"

namespace corvane::lv2 {
namespace {

constexpr int32_t kShapePin = host::ProductPins::kEditorShapePin;

// The module file beside the UI's binary, in the bundle.
std::string modulePath(const std::string& bundlePath) {
    std::string path = bundlePath;
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    return path + kModuleFile;
}

}  // namespace

int32_t PanelUi::scaleFor(float scaleFactor) {
    if (!(scaleFactor > 0.0f)) {
        return kDefaultScale;
    }
    const float rounded = std::round(scaleFactor);
    return rounded < 1.0f ? 1 : rounded > kMaxScale ? kMaxScale : static_cast<int32_t>(rounded);
}

PanelUi::PanelUi(const UiHost& host, Display* display)
    : host_(host), display_(display), messages_(*host.map) {}

std::unique_ptr<PanelUi> PanelUi::create(const std::string& bundlePath, const UiHost& host,
                                         std::string& error) {
    if (host.map == nullptr) {
        error = "the host gave no URID map";
        return nullptr;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        error = "no X display";
        return nullptr;
    }
    std::unique_ptr<PanelUi> ui(new PanelUi(host, display));
    if (!PixelFormat(*DefaultVisual(display, DefaultScreen(display))).isTrueColor()) {
        error = "the display's visual is not TrueColor";
        return nullptr;
    }
    // Without a state directory the editor's files stay where the host runs.
    host::EditorDirectory directory;
    std::string ignored;
    if (directory.open("", ignored)) {
        ui->editorDirectory_ = directory.path();
    }
    EditorDirectoryScope inDirectory(ui->editorDirectory_);
    ui->library_ = host::ModuleLibrary::open(modulePath(bundlePath), error);
    if (ui->library_ == nullptr) {
        return nullptr;
    }
    ui->editor_ = host::EditorSession::create(ui->library_->entryPoints(), error);
    if (ui->editor_ == nullptr) {
        return nullptr;
    }
    host::EditorSession& editor = *ui->editor_;
    // The pin starts empty, as an audio object leaves it; the default wave the
    // editor writes on opening stays here, and the DSP's own wave comes in
    // answer to the patch:Get below.
    editor.storePinText(kShapePin, "");
    editor.setPinListener(ui.get());
    editor.menuWindow().setChooser(
        [raw = ui.get()](const host::MenuCopy& menu) { return raw->chooseFromMenu(menu); });
    editor.open();
    ui->sending_ = true;

    const Window parent = host.parent != 0 ? host.parent : DefaultRootWindow(display);
    ui->window_ = std::make_unique<PanelWindow>(display, parent, editor.view().width,
                                                editor.view().height, scaleFor(host.scaleFactor));
    ui->menus_ = std::make_unique<PopupMenus>(display, [raw = ui.get()](const XEvent& event) {
        if (event.type == Expose && event.xexpose.window == raw->window_->id()) {
            raw->window_->redraw();
        }
    });
    ui->window_->show(editor.paint());
    if (host.resize != nullptr) {
        host.resize->ui_resize(host.resize->handle, ui->window_->width(), ui->window_->height());
    }
    ui->send(ui->messages_.getMessage());
    return ui;
}

PanelUi::~PanelUi() {
    // The editor object closes before the windows and the display go.
    EditorDirectoryScope inDirectory(editorDirectory_);
    if (editor_ != nullptr) {
        editor_->close();
    }
}

void PanelUi::send(const LV2_Atom& message) {
    if (host_.write != nullptr) {
        host_.write(host_.controller, kControlPort,
                    static_cast<uint32_t>(sizeof(LV2_Atom) + message.size),
                    messages_.eventTransfer(), &message);
    }
}

void PanelUi::editorSetPinText(int32_t pin, const std::string& text) {
    // While the DSP's own text is set, only a text the editor puts in its
    // place goes back: its default for an empty one.
    if (pin == kShapePin && sending_ && (arriving_ == nullptr || text != *arriving_)) {
        send(messages_.setMessage(text));
    }
}

void PanelUi::portEvent(uint32_t port, uint32_t size, uint32_t format, const void* buffer) {
    if (port != kNotifyPort || format != messages_.eventTransfer() || inMouse_) {
        return;
    }
    std::optional<std::string> text = messages_.waveSet(buffer, size);
    if (!text || *text == editor_->pinText(kShapePin)) {
        return;
    }
    EditorDirectoryScope inDirectory(editorDirectory_);
    arriving_ = &*text;
    editor_->setPinText(kShapePin, *text);
    arriving_ = nullptr;
    refreshIfAsked();
}

void PanelUi::idle() {
    EditorDirectoryScope inDirectory(editorDirectory_);
    Display* display = display_.get();
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        handle(event);
    }
    refreshIfAsked();
}

void PanelUi::handle(const XEvent& event) {
    if (event.xany.window != window_->id()) {
        return;
    }
    switch (event.type) {
        case Expose:
            if (event.xexpose.count == 0) {
                window_->redraw();
            }
            break;
        case ConfigureNotify:
            // A host that sizes the window itself.
            if (event.xconfigure.width != window_->width() ||
                event.xconfigure.height != window_->height()) {
                window_->adoptSize(event.xconfigure.width, event.xconfigure.height);
            }
            break;
        case ButtonPress:
            if (event.xbutton.button == Button1) {
                inMouse_ = true;
                editor_->mouseDown(window_->panelX(event.xbutton.x),
                                   window_->panelY(event.xbutton.y));
                afterMouse();
            }
            break;
        case MotionNotify: {
            // Only the latest of a run of moves matters.
            XEvent latest = event;
            XEvent next;
            while (XPending(display_.get()) > 0) {
                XPeekEvent(display_.get(), &next);
                if (next.type != MotionNotify || next.xany.window != window_->id()) {
                    break;
                }
                XNextEvent(display_.get(), &latest);
            }
            inMouse_ = true;
            editor_->mouseMove(window_->panelX(latest.xmotion.x),
                               window_->panelY(latest.xmotion.y));
            afterMouse();
            break;
        }
        case ButtonRelease:
            if (event.xbutton.button == Button1) {
                inMouse_ = true;
                editor_->mouseUp(window_->panelX(event.xbutton.x),
                                 window_->panelY(event.xbutton.y));
                afterMouse();
            }
            break;
        default:
            break;
    }
}

void PanelUi::afterMouse() {
    inMouse_ = false;
    window_->holdPointer(editor_->pointerHeld());
    refreshIfAsked();
}

void PanelUi::refreshIfAsked() {
    // Never from inside a request of the object: a menu of its mouse-down
    // may be open.
    if (!inMouse_ && editor_->repaintPending()) {
        window_->show(editor_->paint());
    }
}

void PanelUi::resize(int32_t width, int32_t height) {
    window_->resize(width, height);
}

int32_t PanelUi::chooseFromMenu(const host::MenuCopy& menu) {
    // The menu opens where the pointer is: on the button just pressed.
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int x = 0;
    int y = 0;
    unsigned buttons = 0;
    XQueryPointer(display_.get(), window_->id(), &root, &child, &rootX, &rootY, &x, &y, &buttons);
    return menus_->choose(menu, rootX, rootY);
}

}  // namespace corvane::lv2
