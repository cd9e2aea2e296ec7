// The page's side of the game: starts the module with the options the desktop command line
// would give, keeps the preference store in IndexedDB, and reports progress until the first frame.
"use strict";

(function () {
  const params = new URLSearchParams(window.location.search);
  const status = document.getElementById("status");
  const canvas = document.getElementById("canvas");

  // The browser's language as the game's codes have it ("zh-TW" stays, "fr-FR" becomes "fr").
  function pageLanguage() {
    const tag = params.get("lang") || navigator.language || "en";
    if (/^zh-(TW|HK|Hant)/i.test(tag)) return "zh-TW";
    return tag.split("-")[0].toLowerCase();
  }

  const args = ["--assets", "/assets", "--data-dir", "/data", "--lang", pageLanguage(),
                "--settings", "/settings/dev.settings.json"];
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

  // Test hook for browser drivers: the running game's state as the script command "dump" writes it.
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
