#!/usr/bin/env python3
"""korvel-highlight side by side with kate-syntax-highlighter on one generated file.

Both tools list the same file of bench/gen_asm.py (1,000,000 lines, seed 1: about 26 MB) in
every round, one after the other, into /dev/null (or, with --to-file, into a file); the best
wall-clock and processor times of each are compared. Prints the ratios for the ANSI and HTML
listings (kate with -s "Intel x86 (NASM)" -f ansi256Colors, and -f html) and the speed of
korvel's token records in MB of input a second, on one thread and on --threads threads.

Two builds of korvel-highlight are measured in the same rounds: the release build, optimised by
a profile of its runs on the shipped templates (scripts/build-profiled.sh, run first), and the
plain build of scripts/test.sh (build/, brought up to date first).

Usage: bench/highlight/versus_kate.py [--lines N] [--rounds N] [--threads N] [--to-file]
                                      [--korvel PATH] [--plain PATH | --no-plain]

kate-syntax-highlighter comes with Debian's libkf5syntaxhighlighting-tools; it is installed
when missing and the script runs as root, otherwise the script says what to install.
"""
import argparse
import os
import resource
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
KATE = "kate-syntax-highlighter"
KATE_PACKAGE = "libkf5syntaxhighlighting-tools"
TARGET_RATIO, AIM_RATIO, TARGET_TOKENS_MB_S = 20, 50, 100


def find_kate():
    path = shutil.which(KATE)
    if path:
        return path
    if os.geteuid() == 0 and shutil.which("apt-get"):
        print(f"installing {KATE_PACKAGE} ...", flush=True)
        subprocess.run(["apt-get", "install", "-y", "-q", KATE_PACKAGE], check=True, stdout=subprocess.DEVNULL)
        return shutil.which(KATE)
    sys.exit(f"{KATE} is missing: apt-get install {KATE_PACKAGE}")


def find_plain(path):
    if path:
        return path
    folder = os.path.join(ROOT, "build")
    print("building korvel-highlight in build/ ...", flush=True)
    if not os.path.exists(os.path.join(folder, "CMakeCache.txt")):
        subprocess.run(["cmake", "-S", ROOT, "-B", folder, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=RelWithDebInfo"],
                       check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", folder, "--target", "korvel-highlight"], check=True, stdout=subprocess.DEVNULL)
    return os.path.join(folder, "tools", "highlight", "korvel-highlight")


def find_profiled(path):
    if path:
        return path
    # Built afresh every time: a profile of older code would not fit the code measured.
    print("building korvel-highlight with a profile in build-profiled/ (scripts/build-profiled.sh) ...", flush=True)
    subprocess.run(["bash", os.path.join(ROOT, "scripts", "build-profiled.sh")], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return os.path.join(ROOT, "build-profiled", "tools", "highlight", "korvel-highlight")


def timed(command, output):
    """Runs a command with its output to a file; answers (wall seconds, processor seconds)."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    with open(output, "wb") as out:
        subprocess.run(command, stdout=out, check=True)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return wall, (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--lines", type=int, default=1000000)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--threads", type=int, default=os.cpu_count() or 1,
                        help="korvel's threads for the second measurement (default: one a processor)")
    parser.add_argument("--to-file", action="store_true", help="write the listings to a file, not to /dev/null")
    parser.add_argument("--korvel", help="the release korvel-highlight (default: build-profiled/tools/highlight/)")
    parser.add_argument("--plain", help="the plain korvel-highlight (default: build/tools/highlight/)")
    parser.add_argument("--no-plain", action="store_true", help="measure the release build alone")
    options = parser.parse_args()

    kate = find_kate()
    builds = {"release": find_profiled(options.korvel)}
    if not options.no_plain:
        builds["plain"] = find_plain(options.plain)
    rules = os.path.join(ROOT, "data", "Syntax.hgl")
    with tempfile.TemporaryDirectory(prefix="korvel-versus-kate-") as folder:
        source = os.path.join(folder, "generated.asm")
        with open(source, "wb") as out:
            subprocess.run([sys.executable, os.path.join(ROOT, "bench", "gen_asm.py"), "--lines", str(options.lines),
                            "--seed", "1"], stdout=out, check=True)
        megabytes = os.path.getsize(source) / 1e6
        output = os.path.join(folder, "listing") if options.to_file else os.devnull
        threads = f"{options.threads} threads"
        runs = {}
        for build, korvel in builds.items():
            for listing in ("ansi", "html", "tokens"):
                for label, count in (("1 thread", 1), (threads, options.threads)):
                    runs[f"{build} {listing}, {label}"] = [korvel, "--threads", str(count), "--rules", rules,
                                                          "--format", listing, source]
        runs["kate ansi256Colors"] = [kate, "-s", "Intel x86 (NASM)", "-f", "ansi256Colors", source]
        runs["kate html"] = [kate, "-s", "Intel x86 (NASM)", "-f", "html", source]
        best = {name: (float("inf"), float("inf")) for name in runs}
        print(f"{options.lines} lines, {megabytes:.1f} MB; {options.rounds} rounds, each tool in turn, into "
              f"{output if options.to_file else '/dev/null'}; {os.cpu_count()} processors", flush=True)
        for round_number in range(options.rounds):
            for name, command in runs.items():
                wall, cpu = timed(command, output)
                best[name] = (min(best[name][0], wall), min(best[name][1], cpu))
            print(f"  round {round_number + 1} done", flush=True)

    print(f"\n{'':28} {'best wall s':>12} {'best CPU s':>12}")
    for name, (wall, cpu) in best.items():
        print(f"{name:28} {wall:12.3f} {cpu:12.3f}")
    for build, korvel in builds.items():
        print(f"\n{build}: {korvel}")
        for label in ("1 thread", threads):
            for listing, kate_name in (("ansi", "kate ansi256Colors"), ("html", "kate html")):
                ours = best[f"{build} {listing}, {label}"]
                wall_ratio = best[kate_name][0] / ours[0]
                cpu_ratio = best[kate_name][1] / ours[1]
                verdict = "meets" if wall_ratio >= TARGET_RATIO else "MISSES"
                print(f"{listing:6} on {label:10}: {wall_ratio:5.1f}x faster than kate by wall clock ({verdict} the "
                      f"{TARGET_RATIO}x target, aim {AIM_RATIO}x); {cpu_ratio:5.1f}x by processor time")
            wall, cpu = best[f"{build} tokens, {label}"]
            verdict = "meets" if megabytes / wall >= TARGET_TOKENS_MB_S else "MISSES"
            print(f"tokens on {label:10}: {megabytes / wall:6.1f} MB/s of input by wall clock ({verdict} the "
                  f"{TARGET_TOKENS_MB_S} MB/s target); {megabytes / cpu:6.1f} MB/s by processor time")


if __name__ == "__main__":
    main()
