// The web build played in Debian's Chromium (headless): the page loads, the loading bar runs, the
// main scene comes with its HUD (a canvas that is not blank, the counters read through the page's
// test hook window.shelftown.dump(), the same picture as the script command "dump"); the first
// story is tapped away with touches, level 1 is won by drags sent as pointer events, and after a
// reload the win is still there for the same player; hiding the page pauses the game (a progress
// upload) and showing it resumes; the host's store dialog opens and closes.
// Prints the first-frame time and the times to the loading scene and to the main scene.
//   node web/test/play.mjs http://127.0.0.1:8080/index.html?server=... [screenshot.png]
import { chromium } from "playwright-core";
import { dragFor, findNode, firstWinningMove, isShown, nodeCentre, readBoard } from "./board.mjs";

const url = process.argv[2];
const shot = process.argv[3] || "";
if (!url) {
  console.error("usage: node play.mjs PAGE_URL [SCREENSHOT]");
  process.exit(2);
}

const kCanvas = { width: 1080, height: 1920 };  // the game's logical canvas (engine/core/Screen.h)
const kStory = "UIManager/StoryPanel";
const kHud = "UIManager/mainpanel";
const kWin = "UIManager/LevelWinPanel";

class Failure extends Error {}
function check(condition, message) {
  if (!condition) throw new Failure(message);
}

// Before the page's own scripts: notes when the first loading scene and the main scene are first
// seen (page clock) and the loading bar's widths on the way.
function installProbe() {
  window.shelftownProbe = { loadingAt: null, mainAt: null, bar: [] };
  const look = () => {
    const probe = window.shelftownProbe;
    if (window.Module && Module.calledRun && window.shelftown) {
      let dump = null;
      try { dump = window.shelftown.dump(); } catch (e) { dump = null; }
      if (dump && dump.scene === "LoadingScene") {
        if (probe.loadingAt === null) probe.loadingAt = performance.now();
        const fill = dump.nodes.find((n) => n.path === "Canvas/bar/fill");
        if (fill && fill.rect) probe.bar.push(Math.round(fill.rect[2]));
      }
      if (dump && dump.scene === "MainScene") {
        probe.mainAt = performance.now();
        return;
      }
    }
    requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
}

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  args: ["--use-gl=swiftshader", "--enable-unsafe-swiftshader", "--autoplay-policy=no-user-gesture-required"],
});
let failed = false;
try {
  // A phone-sized page that takes touches as well as a mouse.
  const context = await browser.newContext({ viewport: { width: 540, height: 960 }, hasTouch: true });
  const page = await context.newPage();
  await page.addInitScript(installProbe);
  const cdp = await context.newCDPSession(page);
  const userIds = [];
  const pageErrors = [];  // uncaught exceptions in the page
  const gameErrors = [];  // the game's error and warning lines (a clip that does not decode, a missing file, …)
  page.on("console", (m) => {
    const text = m.text();
    const found = /web host: user id (\d+)/.exec(text);
    if (found) userIds.push(found[1]);
    if (/^\[[EW]\] /.test(text)) gameErrors.push(text);
    if (!text.includes("GL Driver Message")) console.log(`[page ${m.type()}] ${text}`);
  });
  page.on("pageerror", (e) => { console.log(`[page error] ${e.message}`); pageErrors.push(e.message); });
  page.on("response", (r) => { if (r.status() >= 400) console.log(`[page] HTTP ${r.status()} for ${r.url()}`); });
  const deviceUuid = () => page.evaluate(() => JSON.parse(localStorage.getItem("shelftown.device") || "{}").uuid);

  const dump = () => page.evaluate(() => window.shelftown.dump());
  const until = async (what, test, seconds) => {
    const end = Date.now() + seconds * 1000;
    let last = null;
    while (Date.now() < end) {
      try { last = await dump(); } catch (e) { last = null; }
      if (last && test(last)) return last;
      await page.waitForTimeout(200);
    }
    throw new Failure(`${what} did not come within ${seconds} s (scene ${last ? last.scene : "?"})`);
  };

  // Canvas pixels to page points: the canvas element letterboxes the 9:16 canvas.
  const box = async () => page.locator("#canvas").boundingBox();
  const toPage = (b, p) => {
    const scale = Math.min(b.width / kCanvas.width, b.height / kCanvas.height);
    return {
      x: b.x + (b.width - kCanvas.width * scale) / 2 + p.x * scale,
      y: b.y + (b.height - kCanvas.height * scale) / 2 + p.y * scale,
    };
  };
  // A finger: touch start, a frame or two, touch end.
  const touchTap = async (p) => {
    const at = toPage(await box(), p);
    const point = [{ x: at.x, y: at.y, id: 1 }];
    await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: point });
    await page.waitForTimeout(80);
    await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  };
  const click = async (p) => {
    const at = toPage(await box(), p);
    await page.mouse.click(at.x, at.y, { delay: 80 });
  };
  // A drag with the mouse's pointer, moved a step per frame.
  const drag = async (from, to) => {
    const b = await box();
    const a = toPage(b, from);
    const z = toPage(b, to);
    await page.mouse.move(a.x, a.y);
    await page.mouse.down();
    await page.waitForTimeout(50);
    const steps = 12;
    for (let i = 1; i <= steps; i++) {
      await page.mouse.move(a.x + ((z.x - a.x) * i) / steps, a.y + ((z.y - a.y) * i) / steps);
      await page.waitForTimeout(20);
    }
    await page.waitForTimeout(50);
    await page.mouse.up();
  };
  const hud = (d) => {
    const node = findNode(d, kHud);
    return node && node.components ? node.components.MainUI : null;
  };
  const text = (d, path) => (findNode(d, path) || {}).text || "";

  // --- Load -------------------------------------------------------------------------------------
  await page.goto(url, { waitUntil: "load" });
  await page.waitForFunction(() => window.shelftown && window.shelftown.firstFrameMs !== null, null, { timeout: 60000 });
  let main = await until("the main scene", (d) => d.scene === "MainScene" && !!hud(d), 120);
  const probe = await page.evaluate(() => window.shelftownProbe);
  const firstFrame = await page.evaluate(() => window.shelftown.firstFrameMs);
  console.log(`first frame ${Math.round(firstFrame)} ms, loading scene ${Math.round(probe.loadingAt)} ms, ` +
              `main scene ${Math.round(probe.mainAt)} ms after navigation`);
  check(probe.loadingAt !== null, "the loading scene was never seen");
  const widths = probe.bar.filter((w) => w > 0);
  console.log(`loading bar widths seen: ${[...new Set(probe.bar)].join(" ")}`);
  check(widths.length > 0 && Math.max(...widths) > Math.min(...probe.bar), "the loading bar did not grow");

  const png = await page.locator("#canvas").screenshot(shot ? { path: shot } : {});
  // A blank canvas compresses to almost nothing.
  check(png.length > 20000, `the canvas looks blank (${png.length} bytes of PNG)`);
  check(isShown(main, kHud), "no HUD over the map");
  const before = hud(main);
  console.log(`HUD: level ${before.level}, gold ${text(main, `${kHud}/topcontent/tmp_gold`)}, life ${before.life}`);
  check(before.level === 0, `a fresh player is at level ${before.level}`);

  // --- The first story, tapped away with a finger ---------------------------------------------
  main = await until("the first story", (d) => isShown(d, kStory), 20);
  for (let tap = 0; isShown(main, kStory); tap++) {
    check(tap < 30, "the story did not end after 30 taps");
    await touchTap(nodeCentre(main, kStory));
    await page.waitForTimeout(1100);
    main = await dump();
  }
  check(isShown(main, `${kHud}/easylevelbtn`), "no level button after the story");

  // --- Level 1, won by pointer drags ----------------------------------------------------------
  await click(nodeCentre(main, `${kHud}/easylevelbtn`));
  let level = await until("level 1", (d) => d.scene === "LevelScene" && isShown(d, "UIManager/levelpanel1"), 60);
  await page.waitForTimeout(1000);  // the deal
  let played = 0;
  for (;;) {
    level = await dump();
    if (isShown(level, kWin)) break;
    check(played < 80, "no win after 80 moves");
    const board = readBoard(level);
    const move = firstWinningMove(board);
    if (!move) {
      // A layer may be clearing or the result may be on its way.
      await page.waitForTimeout(500);
      level = await dump();
      if (isShown(level, kWin)) break;
      throw new Failure(`move ${played}: no winning move on the board`);
    }
    const { from, to } = dragFor(board, move);
    await drag(from, to);
    await page.waitForTimeout(450);
    played++;
  }
  console.log(`level 1 won in ${played} drags`);
  if (shot) await page.locator("#canvas").screenshot({ path: shot.replace(/\.png$/, "-won.png") });
  await click(nodeCentre(level, `${kWin}/buttom/completebtn`));
  main = await until("the map after the win", (d) => d.scene === "MainScene" && !!hud(d), 60);
  await page.waitForTimeout(2500);  // the rewards land, the store is copied out
  main = await dump();
  const won = hud(main);
  const gold = text(main, `${kHud}/topcontent/tmp_gold`);
  console.log(`after the win: level ${won.level}, gold ${gold}`);
  check(won.level === 1, `the level counter reads ${won.level} after winning level 1`);

  // --- A hidden tab pauses the game, which uploads the progress; shown again, it resumes -------
  const uploads = [];
  page.on("request", (r) => { if (r.url().includes("/v1/UserGameProgress/add")) uploads.push(r.url()); });
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, "hidden", { value: h, configurable: true });
    Object.defineProperty(document, "visibilityState", { value: h ? "hidden" : "visible", configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
  await setHidden(true);
  await page.waitForTimeout(1500);
  check(uploads.length >= 1, "hiding the page did not pause the game (no progress upload)");
  const hiddenUploads = uploads.length;
  await setHidden(false);
  await page.waitForTimeout(1500);
  check(uploads.length > hiddenUploads, "showing the page again did not resume the game (no progress upload)");
  console.log(`hidden and shown again: ${uploads.length} progress uploads`);

  // --- Reload: the same player, the win kept --------------------------------------------------
  const uuid = await deviceUuid();
  check(typeof uuid === "string" && uuid.length === 36, `no device uuid in local storage (${uuid})`);
  await page.reload({ waitUntil: "load" });
  main = await until("the main scene after the reload", (d) => d.scene === "MainScene" && !!hud(d), 120);
  await page.waitForTimeout(500);
  main = await dump();
  const kept = hud(main);
  console.log(`after the reload: level ${kept.level}, gold ${text(main, `${kHud}/topcontent/tmp_gold`)}, ` +
              `user ids ${userIds.join(" then ")}`);
  if (shot) await page.locator("#canvas").screenshot({ path: shot.replace(/\.png$/, "-reloaded.png") });
  check(kept.level === 1, `the reloaded page is at level ${kept.level}`);
  check(text(main, `${kHud}/topcontent/tmp_gold`) === gold, "the gold changed across the reload");
  check(!isShown(main, kStory), "the first story came again after the reload");
  // A kept store signs in with its saved account (no new visitor), at most as the same user.
  check(await deviceUuid() === uuid, "the device uuid changed across the reload");
  check(userIds.length >= 1 && userIds.every((id) => id === userIds[0]), "the reloaded page is not the same player");

  // --- The host's store dialog: a page element over the game, answered by its buttons ----------
  // (The game's own shop is behind the map's guide right after level 1, so the call is made here
  // the way WebHost makes it; the answer, a cancelled purchase, changes nothing in the game.)
  await page.evaluate(() => window.shelftownHost.call("shopBuyRequest", ["$0.99"]));
  check((await page.textContent("#host-store p")).startsWith("Buy this item for $0.99?"), "the store dialog does not name the price");
  if (shot) await page.screenshot({ path: shot.replace(/\.png$/, "-store.png") });
  await page.click("#host-store button.cancel");
  check(await page.evaluate(() => window.shelftownHost.dialog()) === null, "the store dialog stayed up");
  await page.waitForTimeout(300);  // the answer reaches the game on a later frame
  check(pageErrors.length === 0, `uncaught errors in the page: ${pageErrors.join("; ")}`);
  check(gameErrors.length === 0, `the game logged errors or warnings: ${gameErrors.join("; ")}`);
} catch (e) {
  console.log(e instanceof Failure ? `FAILED: ${e.message}` : `FAILED: ${e.stack}`);
  failed = true;
} finally {
  await browser.close();
}
process.exit(failed ? 1 : 0);
