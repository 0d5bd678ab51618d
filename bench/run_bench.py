#!/usr/bin/python3
"""Ostrevane's figures beside two bare Qt 6 windows of the same size, measured in the same run under a
private X server: an empty QWidget, and a window holding one label of Chinese text in the program's largest
face and size (the least a window showing that text can cost).

Usage: bench/run [BUILD_DIR]   (default: build)
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build"))
RUNS = 20
IDLE_SECONDS = 10
PROBES = ("startup_probe_ostrevane", "startup_probe_label", "startup_probe_bare")
# The start's parts, as the probes mark them: each ends at its mark, the first at main().
PHASES = (("main", "loading"), ("app", "QApplication"), ("window", "window built"),
          ("shown", "list read, clock line, show()"), ("frame", "first frame painted"))


def start_x():
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                            pass_fds=[write_fd], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    with os.fdopen(read_fd) as pipe:
        os.environ["DISPLAY"] = ":" + pipe.readline().strip()
    wm = subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(0.5)
    return [wm, xvfb]


def probe(name, folder, idle=0, state=None):
    """One start of a probe: its figures by name, its marks up to the first frame as milliseconds from the
    start. state: a folder for the program's remembered settings instead of the user's."""
    environment = dict(os.environ, QT_QPA_PLATFORM="xcb", IDLE_SECONDS=str(idle))
    if state is not None:
        environment["XDG_STATE_HOME"] = state
    started = time.monotonic_ns()
    output = subprocess.run([os.path.join(BUILD, "bench", name)], cwd=folder, env=environment, check=True,
                            capture_output=True, text=True, timeout=60).stdout
    values = {key: float(value) for key, value in (line.split(" ", 1) for line in output.splitlines())}
    for mark, _ in PHASES:
        values[mark] = (values[mark] - started) / 1e6
    previous = 0.0
    for mark, _ in PHASES:
        values["phase_" + mark] = values[mark] - previous
        previous = values[mark]
    return values


def parse_bench(output):
    """The benchmark's "name value" lines as lists of numbers by name, and its "#" detail lines."""
    figures, details = {}, []
    for line in output.splitlines():
        if line.startswith("#"):
            details.append(line[2:] if line.startswith("# ") else line[1:])
        elif line.strip():
            name, value = line.split(" ", 1)
            figures.setdefault(name, []).append(float(value))
    return figures, details


def main():
    missing = [name for name in PROBES + ("ostrevane_bench",) if not os.path.exists(os.path.join(BUILD, "bench", name))]
    if missing:
        sys.exit(f"not built in {BUILD}: {', '.join(missing)} (does the top-level CMakeLists.txt add bench/?)")
    load_before = os.getloadavg()[0]
    processes = start_x()
    try:
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(ROOT, "examples", "student.txt"), "rb") as source, \
                    open(os.path.join(folder, "student.txt"), "wb") as target:
                target.write(source.read())
            samples = {name: [] for name in PROBES}
            for _ in range(RUNS):  # in turn, so all three meet the same machine
                for name in PROBES:
                    samples[name].append(probe(name, folder))
            idle = {name: probe(name, folder, IDLE_SECONDS)["idle_cpu"] for name in PROBES}
            # The same countdown with the progress ring shown, repainted each second.
            with tempfile.TemporaryDirectory() as state:
                os.mkdir(os.path.join(state, "ostrevane"))
                with open(os.path.join(state, "ostrevane", "settings"), "w", encoding="utf-8") as settings:
                    settings.write("progressRing=1\n")
                ring_idle = probe(PROBES[0], folder, IDLE_SECONDS, state)["idle_cpu"]
        bench = subprocess.run([os.path.join(BUILD, "bench", "ostrevane_bench")],
                               env=dict(os.environ, QT_QPA_PLATFORM="xcb"), capture_output=True, text=True,
                               timeout=180)
    finally:
        for process in processes:
            process.terminate()
            process.wait()

    def median(name, key):
        return statistics.median(sample[key] for sample in samples[name])

    ours, label, bare = PROBES
    load_after = os.getloadavg()[0]
    print(f"load average {load_before:.2f} before, {load_after:.2f} after, on {os.cpu_count()} cores", end="")
    busy = max(load_before, load_after) > 0.5 * (os.cpu_count() or 1)
    print(": other work was running, so the times below are not to be trusted\n" if busy else "\n")
    print(f"{'figure':<58} {'Ostrevane':>10} {'label win':>10} {'empty win':>10} {'÷label':>7} {'÷empty':>7}"
          f"  goal")

    def compared(name, key, scale, goal_ratio=None):
        values = [median(probe_name, key) / scale for probe_name in PROBES]
        ratio_label, ratio_bare = values[0] / values[1], values[0] / values[2]
        goal = ""
        if goal_ratio is not None:
            verdict = "met" if ratio_label <= goal_ratio else f"MISSED by {ratio_label / goal_ratio - 1:.0%}"
            goal = f"÷label <= {goal_ratio} ({verdict})"
        print(f"{name:<58} {values[0]:>10.2f} {values[1]:>10.2f} {values[2]:>10.2f} {ratio_label:>7.2f}"
              f" {ratio_bare:>7.2f}  {goal}")

    compared(f"start-up to the first frame, median of {RUNS} (ms)", "frame", 1, 1.2)

    def quartiles(name, key):
        first, _, third = statistics.quantiles((sample[key] for sample in samples[name]), n=4)
        return f"{first:.1f}–{third:.1f}"

    spread = ", ".join(f"{title} {quartiles(name, 'frame')}"
                       for name, title in zip(PROBES, ("Ostrevane", "label win", "empty win")))
    print(f"  {'spread, 25th to 75th percentile (ms):':<56} {spread}")
    for name, title in ((ours, "Ostrevane"), (label, "label win")):
        parts = ", ".join(f"{what} {median(name, 'phase_' + mark):.1f}" for mark, what in PHASES)
        print(f"  {'before the first frame, ' + title + ' (ms, medians):':<56} {parts}")
    compared("resident memory 1 s after the first frame, median (MiB)", "rss_kb", 1024, 1.2)
    compared("  of it mapped from files: libraries, fonts (MiB)", "rss_file_kb", 1024)
    compared("  of it private to the process (MiB)", "rss_anon_kb", 1024)
    verdict = "met" if idle[ours] < 0.5 else "MISSED"
    print(f"{'CPU while idle, ' + str(IDLE_SECONDS) + ' s, countdown running (% of a core)':<58} {idle[ours]:>10.2f}"
          f" {idle[label]:>10.2f} {idle[bare]:>10.2f} {'':>7} {'':>7}  < 0.5 ({verdict})")
    verdict = "met" if ring_idle < 0.5 else "MISSED"
    print(f"{'  the same with 进度圆环 on (% of a core)':<58} {ring_idle:>10.2f} {'':>10} {'':>10} {'':>7} {'':>7}"
          f"  < 0.5 ({verdict})")

    figures, details = parse_bench(bench.stdout)

    def row(name, key, goal="", check=None, reduce=statistics.median):
        values = figures.get(key)
        if not values:
            print(f"{name:<58} {'(none)':>10}  {goal}")
            return
        value = reduce(values)
        spread = f"  [{min(values):.1f}–{max(values):.1f}]" if len(values) > 1 else ""
        verdict = "" if check is None else (" (met)" if check(value) else " (MISSED)")
        print(f"{name:<58} {value:>10.2f} {'':>10} {'':>10} {'':>7} {'':>7}  {goal}{verdict}{spread}")

    runs = len(figures.get("countdown_ticks", []))
    row(f"countdown tick error against start + k s, worst of 10, median of {runs} (ms)",
        "countdown_tick_error_max_ms", "<= 5", lambda value: value <= 5)
    row(f"countdown tick error, tick 10 less tick 1, median of {runs} (ms)", "countdown_tick_error_drift_ms",
        "no growth with k")
    row(f"alarm: beep and box shown, against start + 11 s, median of {runs} (ms)", "alarm_shown_ms", "<= 10",
        lambda value: value <= 10)
    row(f"alarm: box first painted, against start + 11 s, median of {runs} (ms)", "alarm_painted_ms")
    draws = len(figures.get("draw_seconds", []))
    row(f"roll ticks a second during a draw, median of {draws}", "draw_roll_ticks_per_s", ">= 800",
        lambda value: value >= 800)
    row(f"CPU during a draw, median of {draws} (% of a core)", "draw_cpu_percent", "<= 5", lambda value: value <= 5)
    row(f"draw label paints a second, median of {draws}", "draw_label_paints_per_s", "<= 60 (one a frame)",
        lambda value: value <= 60.5)
    shown = figures.get("draw_winner_shown", [])
    agree = f"{int(sum(shown))} of {len(shown)} draws" if shown else "(none)"
    verdict = "met" if shown and all(shown) else "MISSED"
    print(f"{'settled winner: logic caption == label text':<58} {agree:>10}  all ({verdict})")
    print()
    for line in details:
        print(line)
    if bench.returncode != 0:
        print(f"ostrevane_bench ended with status {bench.returncode}\n{bench.stderr}", file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()
