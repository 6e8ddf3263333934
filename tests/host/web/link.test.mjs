// The wave travels: a link with a wave in its address opens with it, a bad
// one opens with the default wave and says why, and the browser's storage
// gives the last wave back to a page opened without one.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { readPng } from "./media.mjs";
import { panelScreenshot, pixelDifferences } from "./pictures.mjs";
import { hostText, runHost, startRig } from "./rig.mjs";

let rig;
before(async () => { rig = await startRig(); });
after(async () => { await rig?.stop(); });

const sawText = hostText(["menu Wave/Saw 1"]);
const defaultText = hostText([]);

const waveText = (page) => page.evaluate("document.querySelector('#wave-text').value");
const message = (page) => page.evaluate(`(() => {
  const element = document.querySelector('#message');
  return element.hidden ? "" : element.textContent;
})()`);

// "" when the panel shows what corvane-host panel paints with these options.
async function panelDifferences(page, waveArgs) {
  const scale = await page.evaluate("document.querySelector('#panel').dataset.scale");
  const expected = readPng(runHost(["panel", ...waveArgs, "--scale", scale], "panel.png"));
  return pixelDifferences(await panelScreenshot(page), expected);
}

describe("a link with a wave", () => {
  test("opens with that wave, on the panel and in the text", async () => {
    const page = await rig.open(`#wave=${sawText}`);
    assert.equal(await waveText(page), sawText);
    assert.equal(await panelDifferences(page, ["--wave", sawText]), "");
    assert.equal(await message(page), "");
    assert.deepEqual(page.errors, []);
  });

  // Each opens with the default wave and a message naming what is wrong.
  const kBadLinks = [
    { name: "too few pairs", fragment: "#wave=(-4.5,2.5)(-4.2,3.0)", says: "holds 2 bracketed pairs" },
    { name: "words", fragment: "#wave=hello%20world", says: "holds 0 bracketed pairs" },
    { name: "a broken escape", fragment: "#wave=(-4.5,2.5)%E0%A4%A", says: "escapes" },
    { name: "nothing", fragment: "#wave=", says: "empty" },
    { name: "32 pairs", fragment: `#wave=${sawText}(4.8,0.0)`, says: "holds 32 bracketed pairs" },
  ];
  for (const { name, fragment, says } of kBadLinks) {
    test(`with ${name} opens with the default wave and a message`, async () => {
      const page = await rig.open(fragment);
      assert.equal(await page.evaluate("document.body.dataset.state"), "ready");
      assert.equal(await waveText(page), defaultText);
      assert.equal(await panelDifferences(page, []), "");
      const text = await message(page);
      assert.match(text, /not a wave text/);
      assert.ok(text.includes(says), text);
      assert.deepEqual(page.errors, []);
    });
  }
});

describe("the wave kept in the address and in storage", () => {
  test("a wave drawn shows in the address, and a page opened bare finds it in storage",
       async () => {
    const page = await rig.open(`#wave=${sawText}`);
    const drawn = hostText(["menu Wave/Saw 1", "drag 13 50 13 20"]);
    const box = await page.box("#panel");
    const at = (x, y) => [box.x + ((x + 0.5) * box.width) / 150, box.y + ((y + 0.5) * box.height) / 100];
    await page.drag(...at(13, 50), ...at(13, 20), 20);
    assert.equal(await waveText(page), drawn);
    const address = "decodeURIComponent(location.hash)";
    await page.waitFor(`${address} === ${JSON.stringify(`#wave=${drawn}`)}`);
    await rig.open("", { keepStorage: true });
    assert.equal(await waveText(page), drawn);
    assert.equal(await panelDifferences(page, ["--wave", drawn]), "");
  });

  test("Copy text and Copy link give the wave and a link that opens with it elsewhere",
       async () => {
    const page = await rig.open(`#wave=${sawText}`);
    await rig.browser.send("Browser.grantPermissions", {
      permissions: ["clipboardReadWrite", "clipboardSanitizedWrite"],
      origin: new URL(rig.server.url).origin, browserContextId: page.browserContextId,
    });
    const drawn = hostText(["menu Wave/Saw 1", "drag 13 50 13 20"]);
    const box = await page.box("#panel");
    const at = (x, y) => [box.x + ((x + 0.5) * box.width) / 150, box.y + ((y + 0.5) * box.height) / 100];
    await page.drag(...at(13, 50), ...at(13, 20), 20);
    const clipboard = "navigator.clipboard.readText()";
    await page.clickElement("#wave-copy");
    assert.equal(await page.evaluate(clipboard), drawn);
    await page.clickElement("#link-copy");
    const link = new URL(await page.evaluate(clipboard));
    // Someone else: a browser context of its own, with nothing stored.
    const elsewhere = await rig.open(link.hash);
    assert.notEqual(elsewhere, page);
    assert.equal(await waveText(elsewhere), drawn);
    assert.equal(await panelDifferences(elsewhere, ["--wave", drawn]), "");
  });

  test("a pasted text becomes the wave; a bad one is refused with a message", async () => {
    const page = await rig.open(`#wave=${sawText}`);
    const typeText = (text) => page.evaluate(`(() => {
      document.querySelector('#wave-text').value = ${JSON.stringify(text)};
    })()`);
    await typeText("(1,2)(3,4)");
    await page.clickElement("#wave-apply");
    assert.match(await message(page), /not a wave text.*holds 2 bracketed pairs/);
    assert.equal(await page.evaluate("decodeURIComponent(location.hash)"), `#wave=${sawText}`);
    await typeText(defaultText);
    await page.clickElement("#wave-apply");
    assert.equal(await message(page), "");
    assert.equal(await waveText(page), defaultText);
    assert.equal(await panelDifferences(page, []), "");
  });
});
