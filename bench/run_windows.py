#!/usr/bin/python3
"""ostrevane.exe's figures under Wine beside two bare Win32 windows of the same client size, measured the same
way in the same run: an empty one, and one with a label in each face the program uses at each size (the
floor: a Chinese window cannot cost less than its fonts). bench/run_windows sets up Wine and the X server
and runs this; figures only.

Usage: run_windows.py OSTREVANE_EXE BARE_EXE FONTS_EXE WINDOW_SHOWN
"""
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RUNS = 15
TITLES = {"ostrevane.exe": "Ostrevane课堂教学工具——抽签&倒计时程序", "bare_window.exe": "Ostrevane bare window",
          "fonts_window.exe": "Ostrevane fonts window"}
# Against the empty window, and against the one with the program's fonts: start-up, then memory.
GOAL_RATIO = 1.3
FONTS_GOAL_RATIO = 1.2
FONTS_MEMORY_GOAL_RATIO = 1.15
# One file carried on USB sticks and copied to rooms of PCs.
SIZE_GOAL = 768 * 1024
# What makes up the difference in memory: the files that count most, by resident kB.
SHOWN_FILES = 8


def kind(path):
    """Which sort of memory a mapped file's pages are."""
    if path.startswith("["):
        return "private: heap, stacks, anonymous"
    if re.search(r"\.(ttf|ttc|otf|fon)$", path, re.IGNORECASE):
        return "fonts"
    if "/wine/" in path and "-windows/" in path:
        return "Wine's Windows DLLs"
    if re.search(r"\.so(\.|$)", path):
        return "Unix libraries"
    return "other files (the .exe, locale tables, caches)"


def probe(tool, folder, name, mappings=False, trace=False):
    """One start of a program: its figures by name, its resident kB by mapped file, and with trace the
    DLLs it loaded in order."""
    environment = dict(os.environ, WINEDEBUG="+loaddll") if trace else None
    command = [tool] + (["--mappings"] if mappings else []) + [TITLES[name], name,
                                                                os.environ.get("OSTREVANE_WINE", "wine"),
                                                                os.path.join(".", name)]
    result = subprocess.run(command, cwd=folder, env=environment, capture_output=True, text=True, timeout=120)
    if result.returncode != 0:
        hint = ""
        if subprocess.run(["pgrep", "-f", "windows-test"], capture_output=True).returncode == 0:
            hint = " (scripts/windows-test started meanwhile and restarted the Wine server)"
        sys.exit(f"{name}: {result.stderr.strip()}{hint}")
    values, files = {}, {}
    for line in result.stdout.splitlines():
        if line.startswith("file "):
            _, kb, path = line.split(" ", 2)
            files[path] = int(kb)
        else:
            key, value = line.split(" ", 1)
            values[key] = float(value)
    dlls = re.findall(r'Loaded L"(?:[^"]*\\\\)?([^"\\\\]+)"', result.stderr) if trace else []
    return values, files, [dll.lower() for dll in dlls]


def main():
    ostrevane_exe, bare_exe, fonts_exe, tool = sys.argv[1:5]
    load_before = os.getloadavg()[0]
    with tempfile.TemporaryDirectory() as folder:
        # Copies, so a build running meanwhile cannot change what is measured halfway.
        for source in (ostrevane_exe, bare_exe, fonts_exe):
            shutil.copy(source, folder)
        shutil.copy(os.path.join(ROOT, "examples", "student.txt"), folder)
        names = list(TITLES)
        sizes = {name: os.path.getsize(os.path.join(folder, name)) for name in names}
        for name in names:  # one start each, not counted: Wine's files and the programs into the page cache
            probe(tool, folder, name)
        samples = {name: [] for name in names}
        for _ in range(RUNS):  # in turn, so all meet the same machine
            for name in names:
                samples[name].append(probe(tool, folder, name)[0])
        files = {name: probe(tool, folder, name, mappings=True)[1] for name in names}
        # Wine's trace slows a start down: this one gives only what is loaded, never a time.
        dlls = {name: probe(tool, folder, name, trace=True)[2] for name in names}
    load_after = os.getloadavg()[0]

    cores = os.cpu_count() or 1
    print(f"load average {load_before:.2f} before, {load_after:.2f} after, on {cores} cores", end="")
    busy = max(load_before, load_after) > 0.5 * cores
    print(": other work was running, so the times below are not to be trusted\n" if busy else "\n")
    print(f"{'figure':<58} {'ostrevane':>10} {'bare win':>10} {'fonts win':>10} {'×bare':>6} {'×fonts':>6}  goal")
    ours, bare, fonts = names

    def verdict(ratio, goal_ratio):
        return "met" if ratio <= goal_ratio else f"MISSED by {ratio / goal_ratio - 1:.0%}"

    def row(figure, values, fonts_goal=None, spread=None):
        to_bare, to_fonts = values[0] / values[1], values[0] / values[2]
        goal = ""
        if fonts_goal:
            goal = (f"≤ {fonts_goal} × fonts win ({verdict(to_fonts, fonts_goal)}), "
                    f"≤ {GOAL_RATIO} × bare win ({verdict(to_bare, GOAL_RATIO)})")
        spread_text = f"  {spread}" if spread else ""
        print(f"{figure:<58} {values[0]:>10.2f} {values[1]:>10.2f} {values[2]:>10.2f} {to_bare:>6.2f} {to_fonts:>6.2f}"
              f"  {goal}{spread_text}")

    def medians(key, scale=1):
        return [statistics.median(sample[key] for sample in samples[name]) / scale for name in names]

    def spread(key):
        return "  ".join(f"[{min(s[key] for s in samples[n]):.0f}–{max(s[key] for s in samples[n]):.0f}]"
                         for n in names)

    row(f"start-up to the window shown, median of {RUNS} (ms)", medians("shown_ms"), FONTS_GOAL_RATIO,
        spread("shown_ms"))
    row("resident memory 1 s after the window shows, median (MiB)", medians("rss_kb", 1024),
        FONTS_MEMORY_GOAL_RATIO)
    row("  of it mapped from files: DLLs, fonts (MiB)", medians("rss_file_kb", 1024))
    row("  of it private to the process (MiB)", medians("rss_anon_kb", 1024))
    size_verdict = "met" if sizes[ours] <= SIZE_GOAL else "MISSED"
    print(f"{'file size (KiB)':<58} {sizes[ours] / 1024:>10.1f} {sizes[bare] / 1024:>10.1f}"
          f" {sizes[fonts] / 1024:>10.1f} {'':>6} {'':>6}  ≤ {SIZE_GOAL // 1024} KiB ({size_verdict})")

    print("\nresident memory by sort, one start each (KiB):")
    print(f"  {'':<56} {'ostrevane':>10} {'bare win':>10} {'fonts win':>10} {'-fonts':>8}")
    kinds = sorted({kind(path) for name in names for path in files[name]})
    for sort in kinds:
        values = [sum(kb for path, kb in files[name].items() if kind(path) == sort) for name in names]
        print(f"  {sort:<56} {values[0]:>10} {values[1]:>10} {values[2]:>10} {values[0] - values[2]:>+8}")

    print(f"\nresident memory by file, ostrevane less fonts window, the {SHOWN_FILES} largest (KiB):")
    paths = sorted(set(files[ours]) | set(files[fonts]),
                   key=lambda path: files[fonts].get(path, 0) - files[ours].get(path, 0))
    for path in paths[:SHOWN_FILES]:
        print(f"  {files[ours].get(path, 0) - files[fonts].get(path, 0):>+8}  {path}")

    extra = [dll for dll in dict.fromkeys(dlls[ours]) if dll not in dlls[fonts]]
    print(f"\nDLLs loaded: {len(set(dlls[ours]))} by ostrevane, {len(set(dlls[bare]))} by the bare window,"
          f" {len(set(dlls[fonts]))} by the fonts window; by ostrevane and not the fonts window, in load order:")
    print("  " + (", ".join(extra) if extra else "(none)"))


if __name__ == "__main__":
    main()
