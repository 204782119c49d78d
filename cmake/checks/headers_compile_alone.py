#!/usr/bin/env python3
"""Every header of ours compiles on its own.

Each header under the project's folders is included alone into an empty unit and compiled
with the project's include paths and definitions, read from the build's compile_commands.json:
no precompiled header, no unity unit, no sanitizer, no optimisation or debug information. A
header that leans on an include made by whatever came before it fails here. The units go
through the build's compiler launcher (ccache), so that an unchanged header costs nothing the
next time.

  headers_compile_alone.py ROOT BUILD CXX [LAUNCHER] [JOBS]

JOBS defaults to the cores this process may run on (not all the machine's).
"""
import json
import os
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

FOLDERS = ("app", "calder", "tallis", "platform", "vellum", "tools")
# Definitions that differ between programs (the fuzz replay renames, each test program's data
# folder) are not shared flags; a test folder's own data folder is given to its headers.
PER_TARGET_DEFINES = ("LLVMFuzzerTestOneInput", "DIALER_TEST_DATA_DIR")


def shared_flags(build):
    """Include paths and definitions common to the build, in first-seen order."""
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        commands = json.load(f)
    flags, seen, defines = [], set(), {}
    for entry in commands:
        args = entry.get("arguments") or shlex.split(entry["command"])
        i = 0
        while i < len(args):
            arg = args[i]
            if arg in ("-isystem", "-I", "-D") and i + 1 < len(args):
                arg += args[i + 1] if arg != "-isystem" else " " + args[i + 1]
                i += 1
            i += 1
            if arg.startswith("-D"):
                name = arg[2:].split("=", 1)[0]
                if name in PER_TARGET_DEFINES:
                    continue
                defines.setdefault(name, set()).add(arg)
                continue
            if arg.startswith("-I") and arg.rstrip("/").endswith("/tests"):
                continue
            if (arg.startswith("-I") or arg.startswith("-isystem ")) and arg not in seen:
                seen.add(arg)
                flags.extend(arg.split(" ", 1))
    for name, values in sorted(defines.items()):
        if len(values) == 1:
            flags.append(next(iter(values)))
    return flags


def headers(root):
    found = []
    for folder in FOLDERS:
        for directory, subdirs, files in os.walk(os.path.join(root, folder)):
            subdirs[:] = sorted(d for d in subdirs if not d.startswith("."))
            for name in sorted(files):
                if name.endswith((".h", ".hpp")):
                    found.append(os.path.relpath(os.path.join(directory, name), root))
    return found


def main():
    root, build, cxx = sys.argv[1:4]
    launcher = [a for a in (sys.argv[4] if len(sys.argv) > 4 else "").split(";") if a]
    jobs = int(sys.argv[5]) if len(sys.argv) > 5 else len(os.sched_getaffinity(0))
    common = launcher + [cxx, "-std=c++20", "-pthread", "-O0", "-g0"] + shared_flags(build)
    # The cache takes a unit's headers from the compiler's dependency list rather than
    # running the preprocessor once more on a miss.
    env = dict(os.environ, CCACHE_DEPEND="true")
    units = os.path.join(build, "header_check")
    os.makedirs(units, exist_ok=True)

    def check(header):
        extra = []
        parts = header.split("/")
        if "tests" in parts:
            tests = os.path.join(root, *parts[:parts.index("tests") + 1])
            extra = ["-I" + tests, '-DDIALER_TEST_DATA_DIR="%s"' % os.path.join(tests, "data")]
        unit = os.path.join(units, header + ".cpp")
        os.makedirs(os.path.dirname(unit), exist_ok=True)
        text = '#include "%s"\n' % header
        # Rewritten only when it changes, so that the cache sees the same file.
        if not os.path.exists(unit) or open(unit, encoding="utf-8").read() != text:
            with open(unit, "w", encoding="utf-8") as f:
                f.write(text)
        obj = unit[:-4] + ".o"
        run = subprocess.run(common + extra + ["-MD", "-MF", obj + ".d", "-c", unit, "-o", obj],
                             cwd=build, capture_output=True, text=True, env=env)
        return header, run.returncode, run.stderr

    all_headers = headers(root)
    failed = []
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        for header, code, err in pool.map(check, all_headers):
            if code != 0:
                failed.append(header)
                print("%s does not compile on its own:\n%s" % (header, err), flush=True)
    if failed:
        print("%d of %d headers do not compile on their own" % (len(failed), len(all_headers)))
        return 1
    print("%d headers compile on their own" % len(all_headers))
    return 0


if __name__ == "__main__":
    sys.exit(main())
