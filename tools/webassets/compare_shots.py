#!/usr/bin/python3
"""Plays the same scripted session on two resource trees and compares the frames pixel by pixel.

    tools/webassets/compare_shots.py ORIGINAL_TREE PACKED_TREE OUT_DIR [--bin DIR] [--lang CODE ...]

Each tree is played by the native game (headless, 1080x1920, fixed seed, a fresh local game server
and fresh data): the opening story with its animated characters, the town, level 1, the pause
pop-up, the time-out pop-up and the replay pop-up. The original tree is played twice: pixels that
differ between those two runs (an animation whose phase depends on when a server answer came) are
left out of the comparison and counted. Writes OUT_DIR/<lang>/{original,original2,packed}/*.png,
OUT_DIR/<lang>/diff_<shot>.png (differences ×8) and prints, per shot, the largest channel
difference, the 99.9th percentile, the mean, and the share of pixels off by more than the tolerance.
Exits 1 when a shot has pixels off by more than the tolerance.
"""

import argparse
import json
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

from PIL import Image, ImageChops

REPO = Path(__file__).resolve().parent.parent.parent

SHOTS = ("story", "main", "level", "pause", "fail", "replay")


def session():
    steps = [{"waitScene": "MainScene", "timeout": 30},
             {"waitNode": "UIManager/StoryPanel", "timeout": 10},
             {"wait": 2.0}, {"screenshot": "story"}]
    # Through the story: taps on the dialog until it is gone (later taps land on the guide's dim).
    steps += [{"tap": [540, 1700]}, {"wait": 0.8}] * 8
    steps += [{"wait": 2.0}, {"screenshot": "main"},
              {"tapNode": "UIManager/mainpanel/easylevelbtn"},
              {"waitNode": "UIManager/levelpanel1/msgobj/topcontent/pausebtn", "timeout": 20},
              {"wait": 2.5}, {"screenshot": "level"},
              {"tapNode": "UIManager/levelpanel1/msgobj/topcontent/pausebtn"},
              {"waitNode": "UIManager/PausePanel/popupview/content/continuebtn", "timeout": 20},
              {"wait": 1.5}, {"screenshot": "pause"},
              {"tapNode": "UIManager/PausePanel/popupview/content/continuebtn"},
              {"wait": 70.0}, {"screenshot": "fail"},
              {"tapNode": "UIManager/LevelFailePanel/popupview/content/giveupbtn"},
              {"waitNode": "UIManager/LevelReplayPanel", "timeout": 20},
              {"wait": 1.5}, {"screenshot": "replay"},
              {"quit": 0}]
    return steps


def play(bin_dir, tree, out, lang):
    out.mkdir(parents=True, exist_ok=True)
    data = Path(tempfile.mkdtemp(prefix="shelftown-shots-"))
    script = data / "session.jsonl"
    with script.open("w", encoding="utf-8") as f:
        for step in session():
            if "screenshot" in step:
                step = {"screenshot": str(out / (step["screenshot"] + ".png"))}
            f.write(json.dumps(step) + "\n")
    settings = REPO / "config/dev.settings.json"
    server_out = (data / "server.txt").open("w+", encoding="utf-8")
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
            sys.exit(f"compare_shots.py: the game server did not start ({line!r})")
        port = line.rsplit(":", 1)[1]
        started = time.monotonic()
        game = subprocess.run([str(bin_dir / "shelftown"), "--headless", "--assets", str(tree), "--data-dir", str(data),
                               "--settings", str(settings), "--server", f"http://127.0.0.1:{port}/", "--seed", "1",
                               "--lang", lang, "--size", "1080x1920", "--script", str(script)],
                              capture_output=True, text=True)
        (out / "log.txt").write_text(game.stdout + game.stderr, encoding="utf-8")
        if game.returncode != 0:
            sys.exit(f"compare_shots.py: the game stopped with {game.returncode} on {tree} (log: {out / 'log.txt'})")
        return time.monotonic() - started
    finally:
        server.terminate()
        server.wait()
        server_out.close()
        shutil.rmtree(data, ignore_errors=True)


def compare(original, again, packed, diff_file, tolerance):
    a = Image.open(original).convert("RGB")
    b = Image.open(again).convert("RGB")
    p = Image.open(packed).convert("RGB")
    if a.size != p.size:
        return None
    noise = ImageChops.difference(a, b).convert("L").point(lambda v: 255 if v else 0)
    diff = ImageChops.difference(a, p)
    # Per pixel the largest of the three channel differences, noise pixels set to 0.
    r, g, bl = diff.split()
    worst = ImageChops.lighter(ImageChops.lighter(r, g), bl)
    worst = ImageChops.composite(Image.new("L", a.size, 0), worst, noise)
    hist = worst.histogram()
    noisy = noise.histogram()[255]
    counted = a.size[0] * a.size[1] - noisy
    seen = 0
    p999 = 0
    for i, v in enumerate(hist):
        seen += v
        if seen >= 0.999 * counted:
            p999 = i
            break
    biggest = max((i for i, v in enumerate(hist) if v), default=0)
    over = sum(hist[tolerance + 1:])
    mean = sum(i * v for i, v in enumerate(hist)) / max(1, counted)
    diff.point(lambda v: min(255, v * 8)).save(diff_file)
    return {"max": biggest, "p999": p999, "mean": mean, "over": over, "share_over": over / max(1, counted),
            "noise_pixels": noisy}


def main():
    parser = argparse.ArgumentParser(description="Compares the game's frames on two resource trees.")
    parser.add_argument("original", type=Path)
    parser.add_argument("packed", type=Path)
    parser.add_argument("out", type=Path)
    parser.add_argument("--bin", type=Path, default=REPO / "build/test/bin", help="where shelftown and shelftown-server are")
    parser.add_argument("--lang", action="append", default=None, help="languages to play in (default: en and zh)")
    parser.add_argument("--tolerance", type=int, default=16, help="largest channel difference that counts as equal")
    args = parser.parse_args()
    failed = False
    report = {}
    for lang in args.lang or ["en", "zh"]:
        root = args.out / lang
        times = {}
        for name, tree in (("original", args.original), ("original2", args.original), ("packed", args.packed)):
            times[name] = play(args.bin, tree.resolve(), root / name, lang)
        print(f"[{lang}] session: original {times['original']:.1f} s, packed {times['packed']:.1f} s")
        print(f"{'shot':<8}{'max':>5}{'p99.9':>7}{'mean':>8}{'over':>8}{'share':>9}{'noise px':>10}")
        for shot in SHOTS:
            r = compare(root / "original" / f"{shot}.png", root / "original2" / f"{shot}.png",
                        root / "packed" / f"{shot}.png", root / f"diff_{shot}.png", args.tolerance)
            if r is None:
                print(f"{shot:<8} sizes differ")
                failed = True
                continue
            report[f"{lang}/{shot}"] = r
            failed |= r["over"] > 0
            print(f"{shot:<8}{r['max']:>5}{r['p999']:>7}{r['mean']:>8.3f}{r['over']:>8}{r['share_over']:>9.5%}"
                  f"{r['noise_pixels']:>10}")
    (args.out / "compare.json").write_text(json.dumps(report, indent=1) + "\n", encoding="utf-8")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
