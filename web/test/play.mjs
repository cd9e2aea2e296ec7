// The web build played in Debian's Chromium (headless) as a phone: 390×844 CSS pixels at 3×,
// touch, Japanese. The first visit runs at 10 Mbit/s with 40 ms latency: the page's own loading
// screen is up, in Japanese, before the game's code runs, and its percent bar grows; the game
// draws through WebGL (the dump's "web" field names the renderer) on a backing store of at most
// 1080×1920 (the road is played with ?renderer=webgl; at the end a fresh page shows that the page
// itself picks WebGL only when a graphics chip draws it). The main scene comes with its HUD (a canvas that is not blank, the counters read
// through the page's test hook window.shelftown.dump(), the same picture as the script command
// "dump"); the first story is tapped away with touches; in level 1 the back button pauses the
// level and closes the pause pop-up again, a picture of the board is kept for the comparison
// with the native game (web/test/picture_pair.py), and the level is won by drags sent as pointer
// events (each cleared shelf vibrates through navigator.vibrate). After a reload the win is still there for the same player; hiding the page pauses the
// game (a progress upload) and showing it resumes (a comparison with the cloud copy); "花子" typed through an input method (the
// devtools protocol's Input.imeSetComposition / insertText) reaches the name field; the host's
// store dialog opens and closes; the terms and privacy pages open; and with the network cut, a
// third visit starts the game from the service worker's copy.
// Prints the times and sizes docs/web.md quotes.
//   node web/test/play.mjs http://127.0.0.1:8080/index.html?server=... [screenshot.png]
import { writeFileSync } from "node:fs";
import { chromium } from "playwright-core";
import { dragFor, findNode, firstWinningMove, isShown, nodeCentre, readBoard } from "./board.mjs";

const pageUrl = process.argv[2];
const shot = process.argv[3] || "";
// The road is played on the WebGL path whatever WebGL the browser has (headless Chromium's is
// SwiftShader, which the page would rather not use); the page's own choice is checked at the end.
const url = pageUrl && `${pageUrl}&renderer=webgl`;
if (!pageUrl) {
  console.error("usage: node play.mjs PAGE_URL [SCREENSHOT]");
  process.exit(2);
}

const kCanvas = { width: 1080, height: 1920 };  // the game's logical canvas (engine/core/Screen.h)
const kPhone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3 };
// The first visit's network: 10 Mbit/s down and up, 40 ms latency.
const kSlowNetwork = { offline: false, latency: 40, downloadThroughput: 10e6 / 8, uploadThroughput: 10e6 / 8 };
const kNoThrottle = { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 };
const kHeadPanel = "UIManager/SetHeadPanel";
const kNameField = `${kHeadPanel}/popupview/content/name`;
const kPausePanel = "UIManager/PausePanel";
const kStory = "UIManager/StoryPanel";
const kHud = "UIManager/mainpanel";
const kWin = "UIManager/LevelWinPanel";

class Failure extends Error {}
function check(condition, message) {
  if (!condition) throw new Failure(message);
}

// Before the page's own scripts: notes when the page's loading screen, the first loading scene
// and the main scene are first seen (page clock), the loading screen's texts and percents while
// the game's code has not run yet, and the loading bar's widths on the way. WebGL canvases keep
// their picture after it is shown, so the test can read the exact backing store.
function installProbe() {
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (type, attributes) {
    if (String(type).startsWith("webgl")) attributes = Object.assign({}, attributes, { preserveDrawingBuffer: true });
    return getContext.call(this, type, attributes);
  };
  window.shelftownProbe = { loadingAt: null, mainAt: null, bar: [], screen: [], vibrations: [] };
  // The phone's vibrator, as the page sees it.
  navigator.vibrate = (pattern) => { window.shelftownProbe.vibrations.push(pattern); return true; };
  const look = () => {
    const probe = window.shelftownProbe;
    const text = document.getElementById("loading-text");
    const percent = document.getElementById("loading-percent");
    const loading = document.getElementById("loading");
    if (text && percent && loading && !loading.hidden && !(window.Module && Module.calledRun)) {
      const last = probe.screen[probe.screen.length - 1];
      const seen = { at: performance.now(), text: text.textContent, percent: percent.textContent, lang: document.documentElement.lang };
      if (!last || last.percent !== seen.percent) probe.screen.push(seen);
    }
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
  // A phone: its screen, touch, Japanese.
  const context = await browser.newContext({ ...kPhone, hasTouch: true, isMobile: true, locale: "ja-JP" });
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
  // A finger: touch start, a few frames (SwiftShader draws a 1080×1920 frame slowly), touch end.
  const touchTap = async (p) => {
    const at = toPage(await box(), p);
    const point = [{ x: at.x, y: at.y, id: 1 }];
    await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: point });
    await page.waitForTimeout(250);
    await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  };
  const click = async (p) => {
    const at = toPage(await box(), p);
    await page.mouse.click(at.x, at.y, { delay: 250 });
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
  const centreOf = (node) => ({ x: node.rect[0] + node.rect[2] / 2, y: node.rect[1] + node.rect[3] / 2 });

  // --- Load, as a first visit on a phone's network -----------------------------------------------
  const fromNetwork = [];  // the game's large files as they came on each visit: [name, from the service worker]
  const emojiFetches = [];  // the whole colour emoji font, fetched on the first emoji no font has
  page.on("request", (r) => { if (r.url().includes("late/fonts/NotoColorEmoji.ttf")) emojiFetches.push(r.url()); });
  page.on("response", (r) => {
    const name = new URL(r.url()).pathname.split("/").pop();
    if (["shelftown.wasm", "shelftown.data", "shelftown.js"].includes(name)) fromNetwork.push([name, r.fromServiceWorker()]);
  });
  await cdp.send("Network.enable");
  await cdp.send("Network.emulateNetworkConditions", kSlowNetwork);
  await page.goto(url, { waitUntil: "load" });
  await page.waitForFunction(() => window.shelftown && window.shelftown.firstFrameMs !== null, null, { timeout: 120000 });
  let main = await until("the main scene", (d) => d.scene === "MainScene" && !!hud(d), 120);
  await cdp.send("Network.emulateNetworkConditions", kNoThrottle);
  const probe = await page.evaluate(() => window.shelftownProbe);
  const firstFrame = await page.evaluate(() => window.shelftown.firstFrameMs);
  const firstPaint = await page.evaluate(() => {
    const paint = performance.getEntriesByName("first-contentful-paint")[0];
    return paint ? paint.startTime : null;
  });
  console.log(`at 10 Mbit/s, 40 ms: loading screen painted ${Math.round(firstPaint)} ms, first game frame ${Math.round(firstFrame)} ms, ` +
              `loading scene ${Math.round(probe.loadingAt)} ms, main scene ${Math.round(probe.mainAt)} ms after navigation`);
  check(firstPaint !== null, "the page painted nothing");
  check(probe.screen.length > 0, "the page's loading screen was never seen before the game ran");
  const screen = probe.screen[0];
  console.log(`loading screen (${screen.lang}): "${screen.text}", percents ${probe.screen.map((p) => p.percent).join(" ")}`);
  check(screen.text === "読み込み中..." && screen.lang === "ja", `the loading screen is not in Japanese: "${screen.text}" (${screen.lang})`);
  const percents = probe.screen.map((p) => parseInt(p.percent, 10));
  check(percents.every((p) => p >= 0 && p <= 100) && Math.max(...percents) > Math.min(...percents),
        `the loading screen's percent did not grow: ${percents.join(" ")}`);
  check(probe.loadingAt !== null, "the loading scene was never seen");
  const widths = probe.bar.filter((w) => w > 0);
  console.log(`loading bar widths seen: ${[...new Set(probe.bar)].join(" ")}`);
  check(widths.length > 0 && Math.max(...widths) > Math.min(...probe.bar), "the loading bar did not grow");

  // --- WebGL, and no more pixels than the game's canvas -------------------------------------------
  const display = main.web || {};
  console.log(`renderer ${display.renderer}, backing store ${(display.backingStore || []).join("x")} at ${display.devicePixelRatio}x`);
  check(display.renderer === "opengles2" && display.software === false, `the game does not draw through WebGL (${display.renderer})`);
  const [storeWidth, storeHeight] = display.backingStore || [0, 0];
  check(storeWidth <= kCanvas.width && storeHeight <= kCanvas.height, `the backing store ${storeWidth}x${storeHeight} exceeds 1080x1920`);
  check(storeWidth > kPhone.viewport.width * 2, `the backing store ${storeWidth}x${storeHeight} is not at the phone's pixels`);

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
  const kPauseButton = "UIManager/levelpanel1/msgobj/topcontent/pausebtn";
  let level = await until("level 1", (d) => d.scene === "LevelScene" && isShown(d, kPauseButton), 60);
  // The board as the game drew it, pixel for pixel (the same moment as the native picture).
  await page.waitForTimeout(2500);
  if (shot) {
    const picture = await page.evaluate(() => document.getElementById("canvas").toDataURL("image/png"));
    writeFileSync(shot.replace(/\.png$/, "-level-webgl.png"), Buffer.from(picture.split(",")[1], "base64"));
  }

  // --- The phone's back button: the level pauses, and the pause pop-up closes again ------------
  const back = () => page.evaluate(() => history.back());
  await back();
  level = await until("the pause pop-up after the back button", (d) => isShown(d, kPausePanel), 10);
  await page.waitForTimeout(800);
  // The page's colour around the game dims with the pop-up's dim.
  const pageColour = () => page.evaluate(() => (getComputedStyle(document.body).backgroundColor.match(/\d+/g) || []).slice(0, 3).map(Number));
  const dimmed = await pageColour();
  await back();
  level = await until("the pause pop-up closed by the back button", (d) => !isShown(d, kPausePanel), 10);
  await page.waitForTimeout(800);
  const undimmed = await pageColour();
  const sum = (c) => c.reduce((a, b) => a + b, 0);
  console.log(`page colour around the game: rgb(${dimmed}) under the pause pop-up, rgb(${undimmed}) without`);
  check(sum(dimmed) < 0.7 * sum(undimmed), "the page's colour around the game did not dim with the pop-up");
  check(await page.evaluate(() => location.pathname.endsWith("index.html")), "the back button left the page");
  console.log("back button: paused the level, then closed the pause pop-up");
  await page.waitForTimeout(500);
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
  const vibrations = await page.evaluate(() => window.shelftownProbe.vibrations);
  check(vibrations.length >= 1, "the shelves cleared in level 1 did not vibrate the phone (navigator.vibrate)");
  console.log(`vibrations: ${vibrations.join(" ")} ms`);
  if (shot) await page.locator("#canvas").screenshot({ path: shot.replace(/\.png$/, "-won.png") });
  await click(nodeCentre(level, `${kWin}/buttom/completebtn`));
  main = await until("the map after the win", (d) => d.scene === "MainScene" && !!hud(d), 60);
  await page.waitForTimeout(2500);  // the rewards land, the store is copied out
  main = await dump();
  const won = hud(main);
  const gold = text(main, `${kHud}/topcontent/tmp_gold`);
  console.log(`after the win: level ${won.level}, gold ${gold}`);
  check(won.level === 1, `the level counter reads ${won.level} after winning level 1`);

  // --- A hidden tab pauses the game, which uploads the progress; shown again, it resumes and ---
  // --- compares its progress with the cloud copy (an unchanged record is not uploaded again) ---
  const uploads = [];
  const comparisons = [];
  page.on("request", (r) => {
    if (r.url().includes("/v1/UserGameProgress/add")) uploads.push(r.url());
    if (r.url().includes("/v1/UserGameProgress/index")) comparisons.push(r.url());
  });
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, "hidden", { value: h, configurable: true });
    Object.defineProperty(document, "visibilityState", { value: h ? "hidden" : "visible", configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
  await setHidden(true);
  await page.waitForTimeout(1500);
  check(uploads.length >= 1, "hiding the page did not pause the game (no progress upload)");
  const hiddenComparisons = comparisons.length;
  await setHidden(false);
  await page.waitForTimeout(1500);
  check(comparisons.length > hiddenComparisons, "showing the page again did not resume the game (no comparison with the cloud copy)");
  console.log(`hidden and shown again: ${uploads.length} progress uploads, ${comparisons.length} comparisons`);

  // --- The first-time guides, followed: the level box, the box it puts on the map, a merge ------
  // (Until then they hold every other tap; from the next start on the HUD is free.)
  main = await dump();
  if (isShown(main, `${kHud}/guide`) && isShown(main, `${kHud}/levelbox`)) {
    await touchTap(nodeCentre(main, `${kHud}/levelbox`));
    main = await until("the box's guide on the map", (d) => d.nodes.some((n) => n.activeInHierarchy && n.path.endsWith("guidemask/guide/boxrect")), 10);
    await page.waitForTimeout(800);
    main = await dump();
    await touchTap(centreOf(main.nodes.find((n) => n.activeInHierarchy && n.path.endsWith("guidemask/guide/boxrect"))));
    // Then three alike objects to merge: one dragged onto another (two that are on screen).
    main = await until("the merge guide", (d) => isShown(d, "MainSceneView/maskbg/sprite1"), 15);
    await page.waitForTimeout(800);
    main = await dump();
    const onScreen = [1, 2, 3].map((i) => findNode(main, `MainSceneView/maskbg/sprite${i}`))
      .filter((n) => n && n.activeInHierarchy).map(centreOf)
      .filter((p) => p.x > 0 && p.x < kCanvas.width && p.y > 0 && p.y < kCanvas.height);
    check(onScreen.length >= 2, "the merge guide's objects are not on screen");
    await drag(onScreen[0], onScreen[1]);
    await page.waitForTimeout(2500);  // the merge lands and is saved
    console.log("first-time guides followed: level box opened, three alike merged");
  }

  // --- Reload: the same player, the win kept --------------------------------------------------
  const goldBefore = text(await dump(), `${kHud}/topcontent/tmp_gold`);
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
  check(text(main, `${kHud}/topcontent/tmp_gold`) === goldBefore, "the gold changed across the reload");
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

  // --- A phone keyboard's input method types into the name field --------------------------------
  main = await dump();
  await touchTap(nodeCentre(main, `${kHud}/topcontent/headbtn`));
  await until("the profile pop-up", (d) => isShown(d, kNameField), 20);
  await page.waitForTimeout(1200);  // it pops in
  main = await dump();
  await touchTap(nodeCentre(main, kNameField));
  await page.waitForFunction(() => document.activeElement && document.activeElement.id === "text-input", null, { timeout: 5000 })
    .catch(() => { throw new Failure("tapping the name field gave no real text field the focus (no phone keyboard)"); });
  // The guest's name goes first, key by key (Backspace reaches the game through SDL's keys).
  const backspace = { key: "Backspace", code: "Backspace", windowsVirtualKeyCode: 8, nativeVirtualKeyCode: 8 };
  for (let i = 0; i < 14; i++) {
    await cdp.send("Input.dispatchKeyEvent", { type: "rawKeyDown", ...backspace });
    await page.waitForTimeout(60);
    await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", ...backspace });
    await page.waitForTimeout(60);
  }
  await until("the name field emptied by Backspace", (d) => (findNode(d, kNameField) || {}).text === "", 10);
  await cdp.send("Input.imeSetComposition", { text: "はなこ", selectionStart: 3, selectionEnd: 3 });
  await cdp.send("Input.imeSetComposition", { text: "花子", selectionStart: 2, selectionEnd: 2 });
  await cdp.send("Input.insertText", { text: "花子" });
  check(emojiFetches.length === 0, "the emoji font was fetched before any text needed it");
  await cdp.send("Input.insertText", { text: "🌸" });
  main = await until("the composed name in the field", (d) => (findNode(d, kNameField) || {}).text === "花子🌸" ||
                     ((findNode(d, kNameField) || {}).components || {}).InputField?.text === "花子🌸", 10);
  console.log("input method: 花子 and an emoji reached the name field");
  for (let i = 0; i < 50 && emojiFetches.length === 0; i++) await page.waitForTimeout(200);
  check(emojiFetches.length === 1, `the emoji font was fetched ${emojiFetches.length} times after the first emoji`);
  await touchTap(nodeCentre(main, `${kHeadPanel}/popupview/closebtn`));
  main = await until("the profile pop-up closed", (d) => !isShown(d, kHeadPanel), 10);
  await page.waitForFunction(() => document.activeElement === null || document.activeElement.id !== "text-input", null, { timeout: 5000 })
    .catch(() => { throw new Failure("the real text field kept the focus after the game's field lost it"); });

  // --- The terms and privacy pages the settings open ------------------------------------------
  const server = new URL(url).searchParams.get("server");
  for (const [item, title] of [["192", "利用規約"], ["191", "プライバシーポリシー"]]) {
    const answer = await page.request.get(`${server}v1/index/otherGameContent/itemid/${item}`, { headers: { "Accept-Language": "ja-JP,ja;q=0.9" } });
    const body = await answer.text();
    check(answer.status() === 200 && body.includes(`<h1>${title}</h1>`), `the content page ${item} answered HTTP ${answer.status()}`);
  }
  console.log("terms and privacy pages: HTTP 200, in Japanese");

  check(pageErrors.length === 0, `uncaught errors in the page: ${pageErrors.join("; ")}`);
  check(gameErrors.length === 0, `the game logged errors or warnings: ${gameErrors.join("; ")}`);

  // --- Offline: the third visit starts from the service worker's copy --------------------------
  check(await page.evaluate(() => !!(navigator.serviceWorker && navigator.serviceWorker.controller)), "no service worker controls the page");
  const firstVisit = fromNetwork.filter(([, worker]) => !worker).map(([name]) => name);
  console.log(`first visit from the network: ${firstVisit.join(" ")}; reload: ${fromNetwork.filter(([, w]) => w).map(([n]) => n).join(" ")} from the service worker`);
  fromNetwork.length = 0;
  await context.setOffline(true);
  await page.reload({ waitUntil: "load" });
  // The game server is out of reach too: start-up offers "Play offline".
  const connectPanel = (d) => d.nodes.find((n) => n.activeInHierarchy && /^OpenConnectFaile\b[^/]*$/.test(n.path));
  const offline = await until("the game offline", (d) => !!connectPanel(d) || d.scene === "MainScene", 60);
  const fetched = fromNetwork.filter(([, worker]) => !worker).map(([name]) => name);
  check(fromNetwork.length >= 3 && fetched.length === 0, `offline, the game's files did not all come from the service worker (${JSON.stringify(fromNetwork)})`);
  if (connectPanel(offline)) {
    await page.waitForTimeout(1000);
    const panel = connectPanel(await dump());
    await touchTap(nodeCentre(await dump(), `${panel.path}/popupview/offline`));
    main = await until("the main scene offline", (d) => d.scene === "MainScene" && !!hud(d), 60);
    check(hud(main).level === 1, `offline, the player is at level ${hud(main).level}`);
  }
  console.log("network cut: the game started from the service worker and plays offline");
  await context.setOffline(false);

  // --- The page's own choice of renderer: WebGL drawn by a graphics chip, else software --------
  const fresh = await browser.newContext({ ...kPhone, hasTouch: true, isMobile: true });
  const chooser = await fresh.newPage();
  await chooser.goto(pageUrl, { waitUntil: "load" });
  await chooser.waitForFunction(() => window.shelftown && window.shelftown.firstFrameMs !== null, null, { timeout: 60000 });
  const chosen = (await chooser.evaluate(() => window.shelftown.dump())).web;
  console.log(`the page's own choice: ${chosen.renderer} (${chosen.choice}; WebGL: ${chosen.webglRenderer || "none"})`);
  const cpuWebgl = /swiftshader|llvmpipe|softpipe|software|basic render/i.test(chosen.webglRenderer);
  check(chosen.renderer === (cpuWebgl || !chosen.webglRenderer ? "software" : "opengles2"),
        `the page chose ${chosen.renderer} for WebGL "${chosen.webglRenderer}"`);
  await fresh.close();
} catch (e) {
  console.log(e instanceof Failure ? `FAILED: ${e.message}` : `FAILED: ${e.stack}`);
  failed = true;
} finally {
  await browser.close();
}
process.exit(failed ? 1 : 0);
