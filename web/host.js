// The page's side of the game. It starts the module with the options the desktop command line
// would give, keeps the preference store in IndexedDB, reports progress until the first frame, and
// is the game's host (window.shelftownHost): what the phone's activity or the desktop host does —
// the language, the device record, the advertisement, store and sign-in dialogs — done by the page.
// The game calls the host by name (WebHost.cpp); answers go back through shelftown_host_answer and
// reach the game's AdManager on a later frame, as on the phone.
"use strict";

(function () {
  const params = new URLSearchParams(window.location.search);
  const status = document.getElementById("status");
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
    // The page's own loading line stands for the splash screen.
    hideSplash() {
      Module.setStatus("");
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

  const args = ["--assets", "/assets", "--data-dir", "/data", "--settings", "/settings/dev.settings.json"];
  // The game server beside the page: ?server=http://127.0.0.1:PORT/
  if (params.get("server")) args.push("--server", params.get("server"));

  // Copies the store's folder out to IndexedDB; also when the page is hidden or closed, so a
  // closed tab loses nothing that was saved.
  function persist() {
    if (!window.FS || !Module.storageReady) return;
    FS.syncfs(false, (error) => { if (error) console.error("host: could not save to IndexedDB: " + error); });
  }
  document.addEventListener("visibilitychange", () => { if (document.visibilityState === "hidden") persist(); });
  window.addEventListener("pagehide", persist);

  // Test hook for browser drivers: the running game's state as the script command "dump" writes
  // it, and when the loading went by.
  window.shelftown = {
    dump: () => JSON.parse(Module.ccall("shelftown_dump", "string", [], [])),
    firstFrameMs: null,
  };

  window.Module = {
    canvas: canvas,
    arguments: args,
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
    setStatus: (text) => { status.textContent = text; status.hidden = !text; },
    monitorRunDependencies: (left) => { if (left === 0) Module.setStatus(""); },
    onRuntimeInitialized: () => {
      requestAnimationFrame(() => { window.shelftown.firstFrameMs = performance.now(); });
    },
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
  };
})();
