// What every page test stands on: the built page served by our own server
// on a free port, a headless Chromium on it, and the native corvane-host to
// compare with. Both processes are started here and stopped by process id.
import { execFileSync, spawn } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { Browser } from "./devtools.mjs";

const here = dirname(fileURLToPath(import.meta.url));
export const sourceDir = resolve(here, "../../..");
export const webDir = resolve(process.env.CORVANE_WEB_DIR || join(sourceDir, "build/web"));
export const nativeHost = resolve(process.env.CORVANE_HOST ||
                                  join(sourceDir, "build/native/corvane-host"));

// Our server (scripts/web-serve), or with isolated false Python's plain
// http.server, which sends no cross-origin isolation headers.
export class Server {
  static async start(directory = webDir, { isolated = true } = {}) {
    if (!existsSync(join(directory, "index.html"))) {
      throw new Error(`no page in ${directory}: run scripts/web first`);
    }
    const args = isolated
      ? [join(sourceDir, "scripts/web-serve"), directory, "--port", "0", "--quiet"]
      : ["-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", directory];
    const child = spawn("/usr/bin/python3", args, { stdio: ["ignore", "pipe", "ignore"] });
    const exited = new Promise((done) => child.once("exit", done));
    const url = await new Promise((done, fail) => {
      let out = "";
      child.stdout.on("data", (chunk) => {
        out += chunk;
        // "http://127.0.0.1:PORT/" alone, or within http.server's first line.
        const address = out.match(/http:\/\/[0-9.]+:[0-9]+\//);
        if (address) done(address[0]);
      });
      exited.then((code) => fail(new Error(`server ended (${code}) before it listened`)));
    });
    child.stdout.resume();
    return new Server(child, exited, url);
  }

  constructor(child, exited, url) {
    this.child = child;
    this.exited = exited;
    this.url = url;
  }

  async stop() {
    if (this.child.exitCode === null && this.child.signalCode === null) {
      process.kill(this.child.pid, "SIGTERM");
      await this.exited;
    }
  }
}

// The server and a browser for one test file; `open` loads the page
// (with an address fragment if given) and waits until it is ready.
export async function startRig({ isolated = true, ...options } = {}) {
  const server = await Server.start(webDir, { isolated });
  let browser;
  try {
    browser = await Browser.launch(options);
  } catch (error) {
    await server.stop();
    throw error;
  }
  const rig = {
    server,
    browser,
    page: null,
    // The page anew; in a new browser context, with empty storage, unless
    // keepStorage.
    async open(fragment = "", { keepStorage = false } = {}) {
      if (!rig.page || !keepStorage) {
        await rig.page?.close();
        rig.page = await browser.newPage();
      }
      const page = rig.page;
      // By way of a blank page, so that a new fragment loads the page anew
      // instead of only moving within it.
      await page.goto("about:blank");
      page.console.length = 0;
      page.errors.length = 0;
      await page.goto(`${server.url}index.html${fragment}`);
      await page.waitFor("document.body.dataset.state === 'ready' || document.body.dataset.state === 'failed'");
      return page;
    },
    async stop() {
      await browser.close();
      await server.stop();
    },
  };
  return rig;
}

// Runs corvane-host with an editor directory of its own; the output file's
// bytes are the result.
export function runHost(args, outputName) {
  const scratch = mkdtempSync(join(tmpdir(), "corvane-web-host-"));
  try {
    const output = join(scratch, outputName);
    execFileSync(nativeHost, [...args, "--editor-dir", scratch, "--quiet", "-o", output],
                 { stdio: ["ignore", "ignore", "inherit"] });
    return readFileSync(output);
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
}

// The wave text after a corvane-host play script of these lines.
export function hostText(lines) {
  const scratch = mkdtempSync(join(tmpdir(), "corvane-web-host-"));
  try {
    const out = execFileSync(nativeHost, ["play", "-", "--quiet", "--editor-dir", scratch],
                             { input: [...lines, "text"].join("\n") + "\n", cwd: scratch });
    return out.toString().trim();
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
}
