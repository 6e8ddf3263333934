// The panel on a canvas: its pixels at a whole multiple of their size in
// device pixels, the pointer in panel pixels, and the pointer captured while
// the panel holds it (a bar being dragged), so that a drag that leaves the
// canvas still reaches the panel.

// At most this many CSS pixels a panel pixel, as the live host's default;
// a small screen gets as many device pixels as its width allows.
const kMaxCssScale = 4;

export class PanelView {
  // onMenu(menu, pointerEvent) shows a menu the panel asked for;
  // afterRequest() runs after every call into the panel.
  constructor(canvas, panel, { onMenu, afterRequest }) {
    this.canvas = canvas;
    this.panel = panel;
    this.onMenu = onMenu;
    this.afterRequest = afterRequest;
    this.context = canvas.getContext("2d", { alpha: false });
    canvas.width = panel.width;
    canvas.height = panel.height;
    this.pressed = false;
    this.room = canvas.closest("section");
    this.fit();
    new ResizeObserver(() => this.fit()).observe(this.room);
    matchMedia(`(resolution: ${devicePixelRatio}dppx)`).addEventListener("change", () => this.fit());
    canvas.addEventListener("pointerdown", (event) => this.onPointerDown(event));
    canvas.addEventListener("pointermove", (event) => this.onPointerMove(event));
    canvas.addEventListener("pointerup", (event) => this.onPointerUp(event));
    canvas.addEventListener("pointercancel", (event) => this.onPointerUp(event));
    canvas.addEventListener("lostpointercapture", () => this.followHold());
    this.repaint();
  }

  // The largest whole scale in device pixels that the section's width allows.
  fit() {
    const ratio = window.devicePixelRatio || 1;
    const room = Math.floor(this.room.clientWidth * ratio / this.panel.width);
    this.scale = Math.max(1, Math.min(Math.floor(kMaxCssScale * ratio), room));
    this.canvas.style.width = `${(this.panel.width * this.scale) / ratio}px`;
    this.canvas.style.height = `${(this.panel.height * this.scale) / ratio}px`;
    this.canvas.dataset.scale = String(this.scale);
  }

  repaint() {
    const pixels = new Uint8ClampedArray(this.panel.paint());
    this.context.putImageData(new ImageData(pixels, this.panel.width, this.panel.height), 0, 0);
  }

  repaintIfAsked() {
    if (this.panel.repaintPending()) this.repaint();
  }

  panelPoint(event) {
    const box = this.canvas.getBoundingClientRect();
    return [Math.floor(((event.clientX - box.left) * this.panel.width) / box.width),
            Math.floor(((event.clientY - box.top) * this.panel.height) / box.height)];
  }

  onPointerDown(event) {
    if (event.button !== 0 || this.pressed) return;
    event.preventDefault();
    this.pressed = true;
    this.pointerId = event.pointerId;
    const [x, y] = this.panelPoint(event);
    this.panel.mouseDown(x, y);
    this.followHold();
    this.afterCall();
    const menu = this.panel.pendingMenu();
    if (menu) {
      // The menu takes over the pointer: the press ends here for the panel,
      // as a native menu's own loop would end it.
      this.panel.mouseUp(x, y);
      this.pressed = false;
      this.followHold();
      this.afterCall();
      this.onMenu(menu, event);
    }
  }

  onPointerMove(event) {
    if (event.pointerType !== "mouse" && !this.pressed) return;
    const [x, y] = this.panelPoint(event);
    this.panel.mouseMove(x, y);
    this.afterCall();
  }

  onPointerUp(event) {
    if (!this.pressed || event.pointerId !== this.pointerId) return;
    this.pressed = false;
    const [x, y] = this.panelPoint(event);
    this.panel.mouseUp(x, y);
    this.followHold();
    this.afterCall();
  }

  followHold() {
    const holds = this.panel.holdsPointer();
    const captured = this.pointerId !== undefined && this.canvas.hasPointerCapture(this.pointerId);
    if (holds && !captured && this.pressed) {
      this.canvas.setPointerCapture(this.pointerId);
    } else if (!holds && captured) {
      this.canvas.releasePointerCapture(this.pointerId);
    }
  }

  afterCall() {
    this.repaintIfAsked();
    this.afterRequest();
  }
}
