// Opens the web build in Debian's Chromium (headless) and checks that it starts: the page loads,
// the game's first frame comes, the loading scene (then the main scene) is reached, and the
// canvas is not blank; then the page is reloaded and must come back as the same player (the
// device record and the store were kept in IndexedDB). Prints the download size and the
// first-frame time.
//   node web/test/smoke.mjs http://127.0.0.1:8080/index.html?server=... [screenshot.png]
import { chromium } from "playwright-core";

const url = process.argv[2];
const shot = process.argv[3] || "";
if (!url) {
  console.error("usage: node smoke.mjs PAGE_URL [SCREENSHOT]");
  process.exit(2);
}

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  args: ["--use-gl=swiftshader", "--enable-unsafe-swiftshader", "--autoplay-policy=no-user-gesture-required"],
});
let failed = false;
try {
  const page = await browser.newPage({ viewport: { width: 540, height: 960 } });
  const userIds = [];
  page.on("console", (m) => {
    const text = m.text();
    const found = /desktop host: user id (\d+)/.exec(text);
    if (found) userIds.push(found[1]);
    if (!text.includes("GL Driver Message")) console.log(`[page ${m.type()}] ${text}`);
  });
  page.on("pageerror", (e) => { console.log(`[page error] ${e.message}`); });
  let bytes = 0;
  page.on("response", async (r) => {
    const length = Number(r.headers()["content-length"] || 0);
    bytes += length;
  });
  const started = Date.now();
  await page.goto(url, { waitUntil: "load" });
  await page.waitForFunction(() => window.shelftown && window.shelftown.firstFrameMs !== null, null, { timeout: 60000 });
  const firstFrame = await page.evaluate(() => window.shelftown.firstFrameMs);
  console.log(`first frame after ${Math.round(firstFrame)} ms (page clock); loaded ${(bytes / 1e6).toFixed(1)} MB`);
  const scene = async () => page.evaluate(() => { try { return window.shelftown.dump().scene; } catch (e) { return "?" + e; } });
  const waitMain = async () => {
    let last = "";
    for (let i = 0; i < 120; i++) {
      last = await scene();
      if (last === "MainScene") break;
      await page.waitForTimeout(500);
    }
    return last;
  };
  let last = await waitMain();
  console.log(`scene after ${((Date.now() - started) / 1000).toFixed(1)} s: ${last}`);
  const png = await page.locator("#canvas").screenshot(shot ? { path: shot } : {});
  // A blank canvas compresses to almost nothing.
  if (png.length < 20000) { console.log(`canvas looks blank (${png.length} bytes of PNG)`); failed = true; }
  if (last !== "MainScene") failed = true;

  // Let the store's copy into IndexedDB finish, then come back.
  await page.waitForTimeout(1000);
  await page.reload({ waitUntil: "load" });
  last = await waitMain();
  console.log(`after reload: ${last}, user ids ${userIds.join(" then ")}`);
  // A kept store signs in with its saved account (no new visitor) or, at most, as the same user.
  if (shot) await page.locator("#canvas").screenshot({ path: shot.replace(/\.png$/, "-reloaded.png") });
  if (last !== "MainScene" || userIds.length < 1 || userIds.some((id) => id !== userIds[0])) {
    console.log("the reloaded page is not the same player");
    failed = true;
  }
} finally {
  await browser.close();
}
process.exit(failed ? 1 : 0);
