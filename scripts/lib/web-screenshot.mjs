// node scripts/lib/web-screenshot.mjs OUT.png WAVE_TEXT
// The page (build/web) in headless Chromium, opened on a link to the wave
// and playing it as a drone, photographed once the scope and the spectrum
// show it. The page's test rig serves it and drives the browser.
import { writeFileSync } from "node:fs";
import { startRig } from "../../tests/host/web/rig.mjs";

const kSettleMs = 1500;  // the analyser's picture of the drone steadies

const [out, wave] = process.argv.slice(2);
const rig = await startRig({ width: 1100, height: 760 });
try {
  const page = await rig.open(`#wave=${wave}`);
  await page.clickElement("#drone");
  await page.waitFor("window.corvane.sound !== null");
  await new Promise((done) => setTimeout(done, kSettleMs));
  const { data } = await page.send("Page.captureScreenshot", { format: "png" });
  writeFileSync(out, Buffer.from(data, "base64"));
  if (page.errors.length) throw new Error(page.errors.join("\n"));
} finally {
  await rig.stop();
}
