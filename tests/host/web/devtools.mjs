// A small DevTools protocol client: headless Chromium started with
// --remote-debugging-pipe, commands written to its fd 3 and answers and
// events read from its fd 4, one JSON message each, ended by a NUL byte.
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const kChromium = process.env.CORVANE_CHROMIUM || "/usr/bin/chromium";
const kCommandTimeoutMs = 60000;

export class Browser {
  static async launch({ width = 1280, height = 900 } = {}) {
    const profile = mkdtempSync(join(tmpdir(), "corvane-web-chromium-"));
    const args = [
      "--headless",
      "--remote-debugging-pipe",
      `--user-data-dir=${profile}`,
      `--window-size=${width},${height}`,
      "--force-device-scale-factor=1",
      "--force-color-profile=srgb",
      "--hide-scrollbars",
      "--no-first-run",
      "--no-default-browser-check",
      "--disable-gpu",
      "--disable-extensions",
      "--mute-audio",
      "--autoplay-policy=user-gesture-required",
    ];
    // Chromium's sandbox refuses to start as root.
    if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
    args.push("about:blank");
    const child = spawn(kChromium, args, { stdio: ["ignore", "ignore", "pipe", "pipe", "pipe"] });
    const browser = new Browser(child, profile);
    await browser.send("Target.getTargets");  // answers once the browser is up
    return browser;
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = new Set();
    this.stderr = "";
    this.exited = new Promise((resolve) => child.once("exit", resolve));
    child.stderr.on("data", (chunk) => { this.stderr += chunk; });
    let buffered = Buffer.alloc(0);
    child.stdio[4].on("data", (chunk) => {
      buffered = Buffer.concat([buffered, chunk]);
      for (let end; (end = buffered.indexOf(0)) >= 0; ) {
        const message = JSON.parse(buffered.subarray(0, end).toString("utf8"));
        buffered = buffered.subarray(end + 1);
        this.dispatch(message);
      }
    });
    this.exited.then(() => {
      for (const { reject } of this.pending.values()) {
        reject(new Error(`chromium ended\n${this.stderr}`));
      }
      this.pending.clear();
    });
  }

  dispatch(message) {
    if (message.id !== undefined) {
      const waiter = this.pending.get(message.id);
      if (!waiter) return;
      this.pending.delete(message.id);
      if (message.error) {
        waiter.reject(new Error(`${waiter.method}: ${message.error.message}`));
      } else {
        waiter.resolve(message.result);
      }
      return;
    }
    for (const listener of this.listeners) listener(message);
  }

  // Sends one command, to the browser or (with a session id) to a page.
  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.pending.delete(id);
        reject(new Error(`${method}: no answer in ${kCommandTimeoutMs} ms`));
      }, kCommandTimeoutMs);
      this.pending.set(id, {
        method,
        resolve: (value) => { clearTimeout(timer); resolve(value); },
        reject: (error) => { clearTimeout(timer); reject(error); },
      });
      this.child.stdio[3].write(JSON.stringify(message) + "\0");
    });
  }

  // A page in a browser context of its own: its storage starts empty and
  // is gone with it.
  async newPage() {
    const { browserContextId } = await this.send("Target.createBrowserContext");
    const { targetId } = await this.send("Target.createTarget",
                                         { url: "about:blank", browserContextId });
    const { sessionId } = await this.send("Target.attachToTarget", { targetId, flatten: true });
    const page = new Page(this, sessionId, browserContextId);
    await page.enable();
    return page;
  }

  // Ends Chromium by its process id and removes its profile.
  async close() {
    if (this.child.exitCode === null && this.child.signalCode === null) {
      this.send("Browser.close").catch(() => {});
      const forced = setTimeout(() => process.kill(this.child.pid, "SIGKILL"), 5000);
      await this.exited;
      clearTimeout(forced);
    }
    rmSync(this.profile, { recursive: true, force: true });
  }
}

// One page (tab): commands go to its session; its console messages and
// uncaught exceptions are collected as text.
export class Page {
  constructor(browser, sessionId, browserContextId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.browserContextId = browserContextId;
    this.console = [];   // { level, text }
    this.errors = [];    // console errors, uncaught exceptions, failed loads
    this.eventWaiters = [];
    browser.listeners.add((message) => {
      if (message.sessionId === this.sessionId) this.onEvent(message.method, message.params);
    });
  }

  send(method, params = {}) {
    return this.browser.send(method, params, this.sessionId);
  }

  close() {
    return this.browser.send("Target.disposeBrowserContext",
                             { browserContextId: this.browserContextId });
  }

  async enable() {
    await Promise.all([this.send("Page.enable"), this.send("Runtime.enable"),
                       this.send("Log.enable")]);
  }

  onEvent(method, params) {
    if (method === "Runtime.consoleAPICalled") {
      const text = params.args.map((arg) => arg.value ?? arg.description ?? "").join(" ");
      this.console.push({ level: params.type, text });
      if (params.type === "error" || params.type === "assert") this.errors.push(text);
    } else if (method === "Runtime.exceptionThrown") {
      const details = params.exceptionDetails;
      this.errors.push(details.exception?.description ?? details.text);
    } else if (method === "Log.entryAdded" && params.entry.level === "error") {
      this.errors.push(`${params.entry.text} ${params.entry.url ?? ""}`.trim());
    }
    this.eventWaiters = this.eventWaiters.filter((waiter) => {
      if (waiter.method !== method) return true;
      waiter.resolve(params);
      return false;
    });
  }

  waitForEvent(method) {
    return new Promise((resolve) => this.eventWaiters.push({ method, resolve }));
  }

  async goto(url) {
    const loaded = this.waitForEvent("Page.loadEventFired");
    const { errorText } = await this.send("Page.navigate", { url });
    if (errorText) throw new Error(`${url}: ${errorText}`);
    await loaded;
  }

  // The value of an expression in the page, promises awaited; the value
  // must survive JSON.
  async evaluate(expression) {
    const { result, exceptionDetails } = await this.send("Runtime.evaluate", {
      expression, awaitPromise: true, returnByValue: true, userGesture: false,
    });
    if (exceptionDetails) {
      throw new Error(exceptionDetails.exception?.description ?? exceptionDetails.text);
    }
    return result.value;
  }

  // Waits until an expression is true in the page.
  async waitFor(expression, timeoutMs = 30000) {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      if (await this.evaluate(`Boolean(${expression})`)) return;
      if (Date.now() > deadline) throw new Error(`not true after ${timeoutMs} ms: ${expression}`);
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  }

  // The centre of an element in CSS pixels of the viewport.
  async box(selector) {
    const rect = await this.evaluate(`(() => {
      const r = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
      return { x: r.left, y: r.top, width: r.width, height: r.height };
    })()`);
    return rect;
  }

  // Real input: mouse events as the browser gets them from the system. A
  // move while the button is down names the button, as the system does.
  mouse(type, x, y, { held = type === "mousePressed", deltaY = 0 } = {}) {
    const button = held || type !== "mouseMoved" ? "left" : "none";
    return this.send("Input.dispatchMouseEvent", {
      type, x, y, button, buttons: held ? 1 : 0,
      clickCount: type === "mousePressed" || type === "mouseReleased" ? 1 : 0, deltaX: 0, deltaY,
    });
  }

  async click(x, y) {
    await this.mouse("mouseMoved", x, y);
    await this.mouse("mousePressed", x, y);
    await this.mouse("mouseReleased", x, y);
  }

  async clickElement(selector) {
    const r = await this.box(selector);
    await this.click(r.x + r.width / 2, r.y + r.height / 2);
  }

  // A press, steps moves with the button held and a release.
  async drag(x1, y1, x2, y2, steps) {
    await this.mouse("mouseMoved", x1, y1);
    await this.mouse("mousePressed", x1, y1);
    for (let step = 1; step <= steps; ++step) {
      const x = x1 + ((x2 - x1) * step) / steps;
      const y = y1 + ((y2 - y1) * step) / steps;
      await this.mouse("mouseMoved", x, y, { held: true });
    }
    await this.mouse("mouseReleased", x2, y2);
  }

  // A key by its DOM key and code ("Escape", "Escape"; "z", "KeyZ") and
  // Windows key code, pressed, let go, or both.
  keyDown(key, code = key, keyCode = 0) { return this.keyEvent("rawKeyDown", key, code, keyCode); }
  keyUp(key, code = key, keyCode = 0) { return this.keyEvent("keyUp", key, code, keyCode); }
  async key(key, code = key, keyCode = 0) {
    await this.keyDown(key, code, keyCode);
    await this.keyUp(key, code, keyCode);
  }

  keyEvent(type, key, code, keyCode) {
    return this.send("Input.dispatchKeyEvent",
                     { type, key, code, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode });
  }

  // A PNG of a region of the viewport in CSS pixels, as a Buffer.
  async screenshot(clip) {
    const { data } = await this.send("Page.captureScreenshot",
                                     { format: "png", clip: { ...clip, scale: 1 } });
    return Buffer.from(data, "base64");
  }
}
