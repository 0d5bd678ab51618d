#!/usr/bin/python3
"""Ostrevane's figures beside a bare Qt 6 window's, measured in the same run under a private X server.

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


def probe(name, folder, idle=0):
    """One start of a probe: seconds to the first frame, resident kB, idle CPU %."""
    environment = dict(os.environ, QT_QPA_PLATFORM="xcb", IDLE_SECONDS=str(idle))
    started = time.monotonic_ns()
    output = subprocess.run([os.path.join(BUILD, "bench", name)], cwd=folder, env=environment, check=True,
                            capture_output=True, text=True, timeout=60).stdout
    values = dict(line.split(" ", 1) for line in output.splitlines())
    return ((int(values["frame"]) - started) / 1e6, int(values["rss_kb"]), float(values.get("idle_cpu", "nan")))


def main():
    processes = start_x()
    try:
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(ROOT, "examples", "student.txt"), "rb") as source, \
                    open(os.path.join(folder, "student.txt"), "wb") as target:
                target.write(source.read())
            ours, bare = [], []
            for _ in range(RUNS):  # alternate, so both meet the same machine
                ours.append(probe("startup_probe_ostrevane", folder))
                bare.append(probe("startup_probe_bare", folder))
            ours_idle = probe("startup_probe_ostrevane", folder, IDLE_SECONDS)[2]
            bare_idle = probe("startup_probe_bare", folder, IDLE_SECONDS)[2]
        timing = subprocess.run([os.path.join(BUILD, "bench", "ostrevane_bench")],
                                env=dict(os.environ, QT_QPA_PLATFORM="xcb"), capture_output=True, text=True,
                                check=True, timeout=120).stdout
    finally:
        for process in processes:
            process.terminate()
            process.wait()

    def median(samples, index):
        return statistics.median(sample[index] for sample in samples)

    rows = [
        (f"start-up to first frame, median of {RUNS} (ms)", median(ours, 0), median(bare, 0), "ratio <= 1.3"),
        ("resident memory after start, median (MiB)", median(ours, 1) / 1024, median(bare, 1) / 1024, "ratio <= 1.3"),
        (f"CPU while idle over {IDLE_SECONDS} s (% of a core; ours with the countdown running)", ours_idle, bare_idle,
         "ours < 0.5 %"),
    ]
    print(f"{'figure':<78} {'Ostrevane':>10} {'bare Qt':>10} {'ratio':>7}  goal")
    for name, value, reference, goal in rows:
        ratio = value / reference if reference else float("nan")
        print(f"{name:<78} {value:>10.2f} {reference:>10.2f} {ratio:>7.2f}  {goal}")
    print()
    print(timing)


if __name__ == "__main__":
    main()
