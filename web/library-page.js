// JavaScript the game links in (--js-library): the page decides the canvas's pixel ratio.
// SDL sizes the canvas's backing store as its CSS size times this ratio, when it makes the
// window and on every resize of the page; the page (host.js, shelftownPixelRatio) caps it so the
// backing store never exceeds the game's own 1080×1920 canvas.
mergeInto(LibraryManager.library, {
  emscripten_get_device_pixel_ratio: function () {
    if (typeof window !== "undefined" && typeof window.shelftownPixelRatio === "function") return window.shelftownPixelRatio();
    return (typeof devicePixelRatio === "number" && devicePixelRatio) || 1.0;
  },
});
