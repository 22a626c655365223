#!/usr/bin/python3
"""Draws the difficulty curve of a balance report written by `bannerfall sim`.

    tools/balance_report.py REPORT.json -o FILE.png

Two panels over every level of the report in play order, one line per bot: the win rate and
the share of the army that survived. Boss levels (the last level of each world) are shaded,
worlds are divided by a line.
"""
import argparse
import json
import sys

import matplotlib

matplotlib.use("Agg")  # files only, no display needed
import matplotlib.pyplot as plt  # noqa: E402

BOT_STYLE = {"random": ("#9a9a9a", "o"), "greedy": ("#e08a1e", "s"), "planner": ("#2a62c9", "D")}


def level_key(name):
    world, level = name.split("-")
    return int(world), int(level)


def load(path):
    try:
        with open(path, encoding="utf-8") as f:
            report = json.load(f)
        entries = report["levels"]
        for e in entries:
            level_key(e["level"])
            float(e["winRate"]), float(e["survivingShare"]), str(e["bot"])
        return entries
    except (OSError, ValueError, KeyError, TypeError, AttributeError) as error:
        sys.exit(f"balance_report: {path} is not a balance report ({error})")


def draw(entries, out):
    levels = sorted({e["level"] for e in entries}, key=level_key)
    index = {name: i for i, name in enumerate(levels)}
    last_of_world = {}
    for name in levels:
        world, level = level_key(name)
        last_of_world[world] = max(last_of_world.get(world, 0), level)
    bosses = [i for i, name in enumerate(levels) if level_key(name)[1] == last_of_world[level_key(name)[0]]]
    bots = list(dict.fromkeys(e["bot"] for e in entries))

    figure, axes = plt.subplots(2, 1, figsize=(11, 7), sharex=True)
    for axis, key, title in ((axes[0], "winRate", "win rate"), (axes[1], "survivingShare", "surviving share")):
        for i in bosses:
            axis.axvspan(i - 0.4, i + 0.4, color="#c0392b", alpha=0.12, lw=0)
        for i in range(1, len(levels)):
            if level_key(levels[i])[0] != level_key(levels[i - 1])[0]:
                axis.axvline(i - 0.5, color="#555555", lw=0.8, ls=":")
        for bot in bots:
            colour, marker = BOT_STYLE.get(bot, (None, "o"))
            points = sorted((index[e["level"]], float(e[key])) for e in entries if e["bot"] == bot)
            axis.plot([p[0] for p in points], [p[1] for p in points], marker=marker, color=colour, label=bot, lw=2)
        axis.set_ylim(-0.05, 1.05)
        axis.set_ylabel(title)
        axis.grid(axis="y", alpha=0.3)
    axes[0].axhline(0.9, color="#2a62c9", lw=0.8, ls="--", alpha=0.6)
    axes[0].set_title("Bannerfall difficulty curve (shaded: boss levels)")
    axes[0].legend(loc="lower left", ncol=len(bots))
    axes[1].set_xticks(range(len(levels)))
    axes[1].set_xticklabels(levels)
    axes[1].set_xlabel("level (world-level)")
    figure.tight_layout()
    try:
        figure.savefig(out, dpi=110)
    except OSError as error:
        sys.exit(f"balance_report: cannot write {out} ({error})")


def main():
    parser = argparse.ArgumentParser(description="Draws the difficulty curve of a balance report.")
    parser.add_argument("report", help="JSON written by bannerfall sim")
    parser.add_argument("-o", "--out", required=True, help="PNG to write")
    args = parser.parse_args()
    draw(load(args.report), args.out)


if __name__ == "__main__":
    main()
