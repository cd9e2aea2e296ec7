// The page's side of the game. It fetches the game's three files with a loading screen in the
// player's language and a percent bar, starts the module with the options the desktop command
// line would give, keeps the preference store in IndexedDB, registers the service worker that
// keeps the files for the next visit and for playing offline, and is the game's host
// (window.shelftownHost): what the phone's activity or the desktop host does — the language, the
// device record, the advertisement, store and sign-in dialogs — done by the page. It also gives
// the game the phone's edges: the back button, vibration, a real text field for the keyboard.
// The game calls the host by name (WebHost.cpp); answers go back through shelftown_host_answer and
// reach the game's AdManager on a later frame, as on the phone.
"use strict";

(function () {
  const params = new URLSearchParams(window.location.search);
  const canvas = document.getElementById("canvas");

  function answer(operation, argument) {
    // Never inside the game's own call: the answer arrives on a later frame.
    setTimeout(() => {
      if (!window.Module || !Module.calledRun) { console.error("host: the game is not running; " + operation + " dropped"); return; }
      Module.ccall("shelftown_host_answer", null, ["string", "string"], [operation, argument === undefined ? "" : String(argument)]);
    }, 0);
  }

  // --- The device: language, identity, record -------------------------------------------------

  // The browser's language tag as it stands ("zh-TW", "fr-FR"); ?lang= overrides it for tests.
  function browserLanguage() {
    return params.get("lang") || navigator.language || "en";
  }

  // "fr" from "fr-FR"; "us" when the tag names no region.
  function browserCountry() {
    const region = /^[a-z]{2,3}(?:-[A-Za-z]{4})?-([A-Za-z]{2})\b/.exec(browserLanguage());
    return region ? region[1].toLowerCase() : "us";
  }

  function randomHex(digits) {
    const bytes = new Uint8Array(Math.ceil(digits / 2));
    crypto.getRandomValues(bytes);
    return Array.from(bytes, (b) => b.toString(16).padStart(2, "0")).join("").slice(0, digits);
  }

  // A version-4 uuid in its usual 8-4-4-4-12 form.
  function newUuid() {
    const hex = randomHex(32).split("");
    hex[12] = "4";
    hex[16] = "89ab"[parseInt(hex[16], 16) % 4];
    const h = hex.join("");
    return `${h.slice(0, 8)}-${h.slice(8, 12)}-${h.slice(12, 16)}-${h.slice(16, 20)}-${h.slice(20)}`;
  }

  // The device identity, made once and kept in local storage. A stored one that cannot be read
  // is replaced; without local storage (a private window may refuse it) it lasts the page.
  const kIdentityKey = "shelftown.device";
  function loadIdentity() {
    let stored = null;
    try {
      const text = localStorage.getItem(kIdentityKey);
      if (text !== null) {
        stored = JSON.parse(text);
        if (!stored || typeof stored.uuid !== "string" || !stored.uuid || typeof stored.google_id !== "string" || !stored.google_id) {
          console.error("host: the device identity in local storage cannot be read; making a new one");
          stored = null;
        }
      }
    } catch (e) {
      console.error("host: the device identity cannot be read (" + e + "); making a new one");
      stored = null;
    }
    if (stored) return stored;
    const identity = { uuid: newUuid(), google_id: "web-" + randomHex(20) };
    try {
      localStorage.setItem(kIdentityKey, JSON.stringify(identity));
    } catch (e) {
      console.error("host: cannot keep the device identity in local storage (" + e + "); it lasts this page only");
    }
    return identity;
  }

  let settings = { appVersion: "1.0.0", language: "", adsFail: false, adSeconds: 3 };
  let identity = null;

  function platformName() {
    const platform = (navigator.userAgentData && navigator.userAgentData.platform) || navigator.platform || "";
    return ("Web " + platform).trim();
  }

  // The record "TouristsNativeLogin" answers. The key pair is left out: the game fills in the
  // pair of its settings, so no secret passes through the page.
  function deviceRecord() {
    return {
      platformOs: platformName(),
      drivers: "web",
      packageName: "town.shelf.web",
      uuid: identity.uuid,
      version: settings.appVersion,
      country: browserCountry(),
      timestamp: String(Math.floor(Date.now() / 1000)),
    };
  }

  function testAccount() {
    const device = deviceRecord();
    return {
      country: device.country,
      drivers: device.drivers,
      platformOs: device.platformOs,
      timeStamp: device.timestamp,
      uuid: device.uuid,
      nickname: "Test Player",
      version: device.version,
      packageName: device.packageName,
      google_id: identity.google_id,
      google_token: "web-token-" + identity.google_id,
      avatar: "",
      email: "test.player@example.com",
    };
  }

  // --- Dialogs over the game ------------------------------------------------------------------

  // One dialog at a time, in front of the canvas; texts are set as text, never as markup.
  let open = null;
  function showDialog({ id, title, message, confirm, cancel, onAnswer, countdown }) {
    if (open) open.close(false);
    const layer = document.createElement("div");
    layer.className = "host-layer";
    layer.id = id;
    const panel = document.createElement("div");
    panel.className = "host-panel";
    const heading = document.createElement("h2");
    heading.textContent = title;
    const body = document.createElement("p");
    body.textContent = message;
    panel.append(heading, body);
    const buttons = document.createElement("div");
    buttons.className = "host-buttons";
    let timer = null;
    const dialog = {
      close(accepted) {
        if (open !== dialog) return;
        open = null;
        if (timer) clearInterval(timer);
        layer.remove();
        onAnswer(accepted);
      },
    };
    const button = (name, text, accepted) => {
      const b = document.createElement("button");
      b.className = name;
      b.textContent = text;
      b.addEventListener("click", () => dialog.close(accepted));
      buttons.append(b);
      return b;
    };
    if (confirm) button("confirm", confirm, true);
    if (cancel) button("cancel", cancel, false);
    panel.append(buttons);
    layer.append(panel);
    document.body.append(layer);
    open = dialog;
    if (countdown) {
      let left = Math.max(0, Math.ceil(countdown.seconds));
      const tick = () => {
        body.textContent = countdown.text(left);
        if (left <= 0) dialog.close(true);
        left -= 1;
      };
      tick();
      if (open === dialog) timer = setInterval(tick, 1000);
    }
    return dialog;
  }

  // --- The calls ------------------------------------------------------------------------------

  const calls = {
    TouristsNativeLogin() {
      answer("TouristsNativeLoginSuccessCall", JSON.stringify(deviceRecord()));
    },
    PlayAdVideo() {
      if (settings.adsFail) {
        console.log("host: advertisements are switched to fail");
        answer("PlayAdFaile");
        return;
      }
      // Closing it before the countdown ends forfeits the reward.
      showDialog({
        id: "host-ad",
        title: "Advertisement",
        cancel: "Close",
        countdown: { seconds: settings.adSeconds, text: (left) => `Your reward in ${left} s` },
        onAnswer: (watched) => answer(watched ? "playAdsOver" : "PlayAdFaile"),
      });
    },
    shopBuyRequest(price) {
      showDialog({
        id: "host-store",
        title: "Store",
        message: `Buy this item for ${price === undefined ? "?" : price}?\n(test store: nothing is charged)`,
        confirm: "Buy",
        cancel: "Cancel",
        onAnswer: (bought) => answer("androidPurchaseSuccessful", bought ? "1" : "0"),
      });
    },
    GoogleLogin() {
      const account = testAccount();
      showDialog({
        id: "host-signin",
        title: "Google sign-in",
        message: `Sign in as ${account.nickname}\n${account.email}?`,
        confirm: "Sign in",
        cancel: "Cancel",
        onAnswer: (accepted) => {
          if (accepted) answer("GooGleNativeIosLoginSuccess", JSON.stringify(account));
          else answer("GooGleNativeIosLoginFail");
        },
      });
    },
    getVerName() {
      answer("VersionLocal", settings.appVersion);
    },
    setUserid(id) {
      console.log("web host: user id " + id);
    },
    // The page's own loading screen stands for the splash screen.
    hideSplash() {
      hideLoading();
    },
    openAdFrom() {
      console.log("web host: openAdFrom (no consent form in the page)");
    },
  };

  window.shelftownHost = {
    start(given) {
      settings = Object.assign(settings, given || {});
      identity = loadIdentity();
    },
    call(method, args) {
      const handler = Object.prototype.hasOwnProperty.call(calls, method) ? calls[method] : null;
      if (!handler) { console.error("web host: unknown host method " + method); return; }
      if (!identity) identity = loadIdentity();
      handler(...(Array.isArray(args) ? args : []));
    },
    query(method, args) {
      if (method === "getLanguage") return settings.language || browserLanguage();
      this.call(method, args);
      return "";
    },
    // For browser drivers: the dialog on screen, if any.
    dialog: () => (open ? document.querySelector(".host-layer").id : null),
  };

  // --- The module -----------------------------------------------------------------------------

  const page = window.shelftownPage || { texts: {}, files: {}, version: "dev", language: "en" };
  const loading = document.getElementById("loading");
  const loadingFill = document.getElementById("loading-fill");
  const loadingPercent = document.getElementById("loading-percent");
  const cacheName = "shelftown-" + page.version;

  const args = ["--assets", "/assets", "--data-dir", "/data", "--settings", "/settings/dev.settings.json"];
  // The game server beside the page: ?server=http://127.0.0.1:PORT/
  if (params.get("server")) args.push("--server", params.get("server"));

  // Copies the store's folder out to IndexedDB; also when the page is hidden or closed, so a
  // closed tab loses nothing that was saved.
  function persist() {
    if (!window.FS || !Module.storageReady) return;
    FS.syncfs(false, (error) => { if (error) console.error("host: could not save to IndexedDB: " + error); });
  }
  // The game's language, so that the next loading screen speaks it before the game runs.
  function rememberLanguage() {
    if (!window.Module || !Module.calledRun) return;
    try {
      const code = Module.ccall("shelftown_language", "string", [], []);
      if (code) localStorage.setItem("shelftown.language", code);
    } catch (e) { /* no local storage: the browser's language decides next time */ }
  }
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "hidden") { rememberLanguage(); persist(); }
  });
  window.addEventListener("pagehide", () => { rememberLanguage(); persist(); });

  // Test hook for browser drivers: the running game's state as the script command "dump" writes
  // it, and when the loading went by.
  window.shelftown = {
    dump: () => JSON.parse(Module.ccall("shelftown_dump", "string", [], [])),
    firstFrameMs: null,
    loadingShownMs: performance.now(),
  };

  // The canvas's backing store: the device's pixels, but never more than the game's own canvas
  // (1080×1920) — more pixels would only be drawn and thrown away. SDL asks this for its pixel
  // ratio (web/library-page.js) when it makes the window and whenever the page changes size.
  window.shelftownPixelRatio = () => {
    const device = (typeof devicePixelRatio === "number" && devicePixelRatio) || 1;
    const box = canvas.getBoundingClientRect();
    if (!box.width || !box.height) return device;
    const cap = Math.min(1080 / box.width, 1920 / box.height);
    // A hair over the cap (under a pixel), so the canvas lands on whole 1080×1920, not one short.
    return device < cap ? device : cap * (1 + 4e-4);
  };

  // --- Game log lines at their own console level ------------------------------------------------
  // The game writes "[I] …", "[W] …", "[E] …" (engine/core/Log); emscripten hands every line of
  // standard error to printErr.
  function logLine(text) {
    if (text.startsWith("[E] ")) console.error(text);
    else if (text.startsWith("[W] ")) console.warn(text);
    else if (text.startsWith("[I] ") || text.startsWith("[D] ")) console.info(text);
    else console.log(text);
  }

  // --- The phone's back button ------------------------------------------------------------------
  // One history entry of our own stands in front of the page: the back button pops it, the game
  // gets its back key (close the top pop-up, else pause or quit), and the entry is put back.
  function armBack() {
    if (!history.state || !history.state.shelftownBack) history.pushState({ shelftownBack: true }, "");
  }
  window.addEventListener("popstate", () => {
    if (window.Module && Module.calledRun) Module.ccall("shelftown_back", null, [], []);
    armBack();
  });

  // --- The page's colour around the game follows the game's dims and fades --------------------
  // r, g, b premultiplied by a, all 0…255 (AppLoopWeb.cpp, FollowVeil).
  const band = getComputedStyle(document.body).backgroundColor;
  const bandRgb = (band.match(/\d+/g) || [29, 39, 51]).slice(0, 3).map(Number);
  window.shelftownVeil = (r, g, b, a) => {
    const keep = 1 - a / 255;
    const [br, bg, bb] = bandRgb;
    document.body.style.backgroundColor = `rgb(${Math.round(r + br * keep)}, ${Math.round(g + bg * keep)}, ${Math.round(b + bb * keep)})`;
  };

  // --- Vibration ------------------------------------------------------------------------------
  window.shelftownVibrate = (ms) => {
    if (typeof navigator.vibrate === "function") navigator.vibrate(ms);
  };

  // --- Text input: a real <input> over the game's focused text field -----------------------------
  // The game says where its focused field is (in CSS pixels of the canvas) and when it loses
  // focus (AppLoopWeb.cpp); the hidden input takes focus there, so a phone opens its keyboard and
  // input methods work. What it receives goes to the game as SDL text input; Backspace and Enter
  // reach the game as keys through SDL's own keyboard handlers.
  const textInput = document.getElementById("text-input");
  let composing = false;
  function sendText(text) {
    if (text && window.Module && Module.calledRun) Module.ccall("shelftown_text_input", null, ["string"], [text]);
  }
  textInput.addEventListener("compositionstart", () => { composing = true; });
  textInput.addEventListener("compositionend", (e) => {
    composing = false;
    sendText(e.data || textInput.value);
    textInput.value = "";
  });
  textInput.addEventListener("input", (e) => {
    if (composing || e.isComposing) return;
    sendText(textInput.value);
    textInput.value = "";
  });
  // Characters arrive through "input" above; SDL's own key-press handler must not type them again.
  textInput.addEventListener("keypress", (e) => e.stopPropagation());
  // x, y, width, height: the field in canvas pixels (the game's 1080×1920, letterboxed in the element).
  window.shelftownTextFocus = (x, y, width, height) => {
    const box = canvas.getBoundingClientRect();
    const scale = Math.min(box.width / 1080, box.height / 1920);
    const left = box.left + (box.width - 1080 * scale) / 2;
    const top = box.top + (box.height - 1920 * scale) / 2;
    textInput.style.left = left + x * scale + "px";
    textInput.style.top = top + y * scale + "px";
    textInput.style.width = Math.max(1, width * scale) + "px";
    textInput.style.height = Math.max(1, height * scale) + "px";
    if (document.activeElement !== textInput) {
      textInput.value = "";
      textInput.focus({ preventScroll: true });
    }
  };
  window.shelftownTextBlur = () => {
    composing = false;
    textInput.value = "";
    if (document.activeElement === textInput) textInput.blur();
  };

  // --- Loading: the three files with progress, then the game -----------------------------------

  function showProgress(fraction) {
    const percent = Math.max(0, Math.min(100, Math.floor(fraction * 100)));
    loadingFill.style.width = percent + "%";
    loadingPercent.textContent = percent + "%";
  }
  function hideLoading() {
    if (loading.classList.contains("done")) return;
    showProgress(1);
    loading.classList.add("done");
    setTimeout(() => { loading.hidden = true; }, 300);
  }
  function loadingFailed(error) {
    console.error("host: the game could not be loaded: " + error);
    loading.classList.add("failed");
  }

  // A file of the build, whole, counting its bytes as they arrive. The first visit also keeps it
  // in this version's cache (the service worker answers from there on later visits; a page it
  // already controls is served by it and needs no copy).
  async function fetchFile(name, onBytes) {
    const url = name + "?v=" + page.version;
    const response = await fetch(url);
    if (!response.ok) throw new Error(name + ": HTTP " + response.status);
    const expected = page.files[name] || 0;
    let bytes;
    if (response.body && response.body.getReader) {
      const reader = response.body.getReader();
      const chunks = [];
      let received = 0;
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        chunks.push(value);
        received += value.length;
        onBytes(received);
      }
      bytes = new Uint8Array(received);
      let at = 0;
      for (const chunk of chunks) { bytes.set(chunk, at); at += chunk.length; }
    } else {
      bytes = new Uint8Array(await response.arrayBuffer());
      onBytes(bytes.length);
    }
    if (expected && bytes.length !== expected) throw new Error(name + ": " + bytes.length + " bytes instead of " + expected);
    if (window.caches && navigator.serviceWorker && !navigator.serviceWorker.controller) {
      const type = response.headers.get("Content-Type") || "application/octet-stream";
      caches.open(cacheName)
        .then((cache) => cache.put(url, new Response(bytes, { headers: { "Content-Type": type } })))
        .catch((e) => console.info("host: " + name + " not kept for offline play (" + e + ")"));
    }
    return bytes;
  }

  async function load() {
    const names = ["shelftown.js", "shelftown.wasm", "shelftown.data"];
    const total = names.reduce((sum, name) => sum + (page.files[name] || 0), 0) || 1;
    const received = {};
    const progress = () => showProgress(0.98 * Object.values(received).reduce((a, b) => a + b, 0) / total);
    const [script, wasm, data] = await Promise.all(names.map((name) => fetchFile(name, (n) => { received[name] = n; progress(); })));
    window.Module = {
      canvas: canvas,
      arguments: args,
      wasmBinary: wasm.buffer,
      // The data package was fetched above; the loader takes it from here instead of fetching it.
      getPreloadedPackage: () => data.buffer,
      preRun: [() => {
        // The store lives in IndexedDB: read it in before main runs.
        FS.mkdir("/data");
        FS.mount(IDBFS, {}, "/data");
        addRunDependency("storage");
        FS.syncfs(true, (error) => {
          if (error) console.error("host: could not read the saved store: " + error);
          Module.storageReady = true;
          removeRunDependency("storage");
        });
      }],
      setStatus: () => {},
      onRuntimeInitialized: () => {
        requestAnimationFrame(() => {
          window.shelftown.firstFrameMs = performance.now();
          hideLoading();
          armBack();
        });
      },
      print: logLine,
      printErr: logLine,
    };
    const element = document.createElement("script");
    element.text = new TextDecoder().decode(script);
    document.body.append(element);
  }

  // The service worker keeps this version's files for the next visit and for playing offline.
  // Browsers offer it on https and on this machine's own addresses only.
  if (navigator.serviceWorker && window.isSecureContext) {
    navigator.serviceWorker.register("sw.js").catch((e) => console.info("host: no offline copy (" + e + ")"));
  }
  load().catch(loadingFailed);
})();
