#!/usr/bin/python3
"""The picture pair of the browser test: level 1 as the web build drew it through WebGL against
the native game's software drawing of the same moment.

    web/test/picture_pair.py BIN_DIR PACKED_TREE WEB_PNG OUT_DIR

Plays the native game (BIN_DIR/shelftown, headless, 1080x1920, Japanese, a fresh local game
server from BIN_DIR and fresh data) on the web build's resource tree along the browser test's
road: the first story tapped away, level 1 entered, 2.5 s after its pause button shows. Then
compares the two pictures in blocks of 16x16 pixels: the mean colour difference of a block is
what a wrong picture changes (a missing or misplaced texture, a wrong blend or colour, a seam),
while the two renderers' filtering and the few things that move (the guide's finger, the clock)
stay in a small share of blocks. Writes OUT_DIR/level-native.png and OUT_DIR/level-diff.png
(differences x4) and prints the figures; exits 1 when more than MAX_BLOCKS_OFF of the blocks
are off by more than BLOCK_TOLERANCE.
"""

import json
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

from PIL import Image, ImageChops, ImageStat

REPO = Path(__file__).resolve().parent.parent.parent
BLOCK = 16
BLOCK_TOLERANCE = 24  # mean difference of a block's channels, in 8-bit levels
MAX_BLOCKS_OFF = 0.04


def session(picture):
    steps = [{"waitScene": "MainScene", "timeout": 60}, {"waitNode": "UIManager/StoryPanel", "timeout": 20}, {"wait": 1.0}]
    steps += [{"tap": [540, 1700]}, {"wait": 1.1}] * 8
    steps += [{"tapNode": "UIManager/mainpanel/easylevelbtn"},
              {"waitNode": "UIManager/levelpanel1/msgobj/topcontent/pausebtn", "timeout": 30},
              {"wait": 2.5}, {"screenshot": str(picture)}, {"quit": 0}]
    return steps


def play_native(bin_dir, tree, picture):
    data = Path(tempfile.mkdtemp(prefix="shelftown-pair-"))
    try:
        script = data / "session.jsonl"
        script.write_text("".join(json.dumps(step) + "\n" for step in session(picture)), encoding="utf-8")
        settings = REPO / "config/dev.settings.json"
        with (data / "server.txt").open("w+", encoding="utf-8") as server_out:
            server = subprocess.Popen([str(bin_dir / "shelftown-server"), "--port", "0", "--settings", str(settings),
                                       "--db", str(data / "server.db")], stdout=server_out, stderr=subprocess.DEVNULL)
            try:
                line = ""
                for _ in range(200):
                    line = (data / "server.txt").read_text(encoding="utf-8").split("\n", 1)[0]
                    if line.startswith("listening on ") or server.poll() is not None:
                        break
                    time.sleep(0.05)
                if not line.startswith("listening on "):
                    sys.exit(f"picture_pair.py: the game server did not start ({line!r})")
                port = line.rsplit(":", 1)[1]
                game = subprocess.run([str(bin_dir / "shelftown"), "--headless", "--assets", str(tree), "--data-dir",
                                       str(data / "data"), "--settings", str(settings), "--server",
                                       f"http://127.0.0.1:{port}/", "--lang", "ja", "--size", "1080x1920", "--script",
                                       str(script)], capture_output=True, text=True)
                if game.returncode != 0:
                    sys.exit(f"picture_pair.py: the native game stopped with {game.returncode}:\n{game.stderr[-2000:]}")
            finally:
                server.terminate()
                server.wait()
    finally:
        shutil.rmtree(data, ignore_errors=True)


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    bin_dir, tree, web_png, out = (Path(arg) for arg in sys.argv[1:])
    out.mkdir(parents=True, exist_ok=True)
    native_png = out / "level-native.png"
    play_native(bin_dir, tree, native_png)
    web = Image.open(web_png).convert("RGB")
    native = Image.open(native_png).convert("RGB")
    if web.size != native.size:
        sys.exit(f"picture_pair.py: the web picture is {web.size}, the native one {native.size}")
    diff = ImageChops.difference(web, native)
    diff.point(lambda v: min(255, v * 4)).save(out / "level-diff.png")
    width, height = diff.size
    blocks = 0
    off = 0
    for y in range(0, height - BLOCK + 1, BLOCK):
        for x in range(0, width - BLOCK + 1, BLOCK):
            blocks += 1
            if max(ImageStat.Stat(diff.crop((x, y, x + BLOCK, y + BLOCK))).mean) > BLOCK_TOLERANCE:
                off += 1
    mean = sum(ImageStat.Stat(diff).mean) / 3
    share = off / max(1, blocks)
    print(f"picture pair (level 1, WebGL vs native software): mean difference {mean:.2f}/255, "
          f"{off} of {blocks} blocks ({100 * share:.2f} %) off by more than {BLOCK_TOLERANCE}")
    if share > MAX_BLOCKS_OFF:
        print(f"FAILED: the WebGL picture differs from the native one in {100 * share:.2f} % of its blocks "
              f"({out / 'level-diff.png'})")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
