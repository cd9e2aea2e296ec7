// Frame times of the web build in headless Chromium (SwiftShader: WebGL drawn by the CPU, so a
// bound, not a phone's figure): the map and level 1 on a 390×844 phone at 1× and 3×, drawn
// through WebGL and in software (?renderer=webgl, ?renderer=software). Each case is a fresh player: the first
// story is tapped away, the map measured, level 1 entered and measured. The figure is the time
// between animation frames (median and 90th percentile over 4 s), as the player sees it.
//   node web/test/frames.mjs http://127.0.0.1:8080/index.html?server=...
import { chromium } from "playwright-core";
import { findNode, isShown, nodeCentre } from "./board.mjs";

const url = process.argv[2];
if (!url) {
  console.error("usage: node frames.mjs PAGE_URL");
  process.exit(2);
}
const kCanvas = { width: 1080, height: 1920 };

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  args: ["--use-gl=swiftshader", "--enable-unsafe-swiftshader", "--autoplay-policy=no-user-gesture-required"],
});

async function measure(page, seconds) {
  return page.evaluate((ms) => new Promise((resolve) => {
    const gaps = [];
    let last = null;
    const start = performance.now();
    const step = (now) => {
      if (last !== null) gaps.push(now - last);
      last = now;
      if (now - start < ms) requestAnimationFrame(step);
      else resolve(gaps);
    };
    requestAnimationFrame(step);
  }), seconds * 1000);
}

function summary(gaps) {
  const sorted = gaps.slice().sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return `${at(0.5).toFixed(1)} ms median, ${at(0.9).toFixed(1)} ms p90 (${(1000 / at(0.5)).toFixed(0)} fps)`;
}

try {
  for (const scale of [1, 3]) {
    for (const renderer of ["webgl", "software"]) {
      const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: scale, hasTouch: true, isMobile: true });
      const page = await context.newPage();
      const cdp = await context.newCDPSession(page);
      const dump = () => page.evaluate(() => window.shelftown.dump());
      const until = async (test, seconds) => {
        const end = Date.now() + seconds * 1000;
        while (Date.now() < end) {
          let d = null;
          try { d = await dump(); } catch (e) { d = null; }
          if (d && test(d)) return d;
          await page.waitForTimeout(200);
        }
        throw new Error("timed out");
      };
      const tap = async (p) => {
        const b = await page.locator("#canvas").boundingBox();
        const k = Math.min(b.width / kCanvas.width, b.height / kCanvas.height);
        const x = b.x + (b.width - kCanvas.width * k) / 2 + p.x * k;
        const y = b.y + (b.height - kCanvas.height * k) / 2 + p.y * k;
        await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y, id: 1 }] });
        await page.waitForTimeout(250);
        await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
      };
      await page.goto(`${url}&renderer=${renderer}`, { waitUntil: "load" });
      let d = await until((x) => x.scene === "MainScene" && isShown(x, "UIManager/StoryPanel"), 120);
      for (let i = 0; i < 30 && isShown(d, "UIManager/StoryPanel"); i++) {
        await tap(nodeCentre(d, "UIManager/StoryPanel"));
        await page.waitForTimeout(1100);
        d = await dump();
      }
      await page.waitForTimeout(2000);
      const web = (await dump()).web;
      const map = await measure(page, 4);
      await tap(nodeCentre(d, "UIManager/mainpanel/easylevelbtn"));
      await until((x) => x.scene === "LevelScene" && isShown(x, "UIManager/levelpanel1/msgobj/topcontent/pausebtn"), 60);
      await page.waitForTimeout(3000);
      const level = await measure(page, 4);
      console.log(`${scale}x ${renderer} (${web.renderer}, ${web.backingStore.join("x")}): map ${summary(map)}; level 1 ${summary(level)}`);
      await context.close();
    }
  }
} finally {
  await browser.close();
}
