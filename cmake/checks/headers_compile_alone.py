#!/usr/bin/env python3
"""Every header of ours compiles on its own.

Each header under the project's folders is included alone into an empty unit and parsed
(-fsyntax-only: every declaration, template and inline body is checked, nothing is
generated) with the project's include paths and definitions, read from the build's
compile_commands.json: no precompiled header, no unity unit, no sanitizer. A header that
leans on an include made by whatever came before it fails here.

A header that passed is remembered with the contents of every file its unit read (the
compiler's dependency list) and the command: it is parsed again only when one of them
changes, so a second run costs little.

  headers_compile_alone.py ROOT BUILD CXX [JOBS]

JOBS defaults to the cores this process may run on (not all the machine's).
"""
import hashlib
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


def read_depfile(path):
    """The files a unit read, from the compiler's make-style dependency list."""
    with open(path, encoding="utf-8") as f:
        text = f.read().replace("\\\n", " ")
    _, _, deps = text.partition(": ")
    # Make escapes spaces in names with a backslash; our tree has none, so split plainly.
    return [d for d in deps.split() if d]


class Digests:
    """Contents digests of files, each file read once a run."""

    def __init__(self):
        self.known = {}

    def __call__(self, path):
        if path not in self.known:
            try:
                with open(path, "rb") as f:
                    self.known[path] = hashlib.sha1(f.read()).hexdigest()
            except OSError:
                self.known[path] = None
        return self.known[path]


def main():
    root, build, cxx = sys.argv[1:4]
    jobs = int(sys.argv[4]) if len(sys.argv) > 4 else len(os.sched_getaffinity(0))
    common = [cxx, "-std=c++20", "-pthread", "-fsyntax-only"] + shared_flags(build)
    version = subprocess.run([cxx, "--version"], capture_output=True, text=True).stdout
    units = os.path.join(build, "header_check")
    os.makedirs(units, exist_ok=True)
    memory_path = os.path.join(units, "passed.json")
    try:
        with open(memory_path, encoding="utf-8") as f:
            memory = json.load(f)
    except (OSError, ValueError):
        memory = {}
    digest = Digests()

    def still_passes(header, command):
        seen = memory.get(header)
        if not seen or seen.get("command") != command:
            return False
        return all(digest(path) == sha for path, sha in seen["files"].items())

    def check(header):
        extra = []
        parts = header.split("/")
        if "tests" in parts:
            tests = os.path.join(root, *parts[:parts.index("tests") + 1])
            extra = ["-I" + tests, '-DDIALER_TEST_DATA_DIR="%s"' % os.path.join(tests, "data")]
        command = common + extra
        key = hashlib.sha1(("\0".join(command) + version).encode()).hexdigest()
        if still_passes(header, key):
            return header, 0, "", None
        unit = os.path.join(units, header + ".cpp")
        os.makedirs(os.path.dirname(unit), exist_ok=True)
        with open(unit, "w", encoding="utf-8") as f:
            f.write('#include "%s"\n' % header)
        deps = unit[:-4] + ".d"
        run = subprocess.run(command + ["-MD", "-MF", deps, unit], cwd=build, capture_output=True,
                             text=True)
        seen = None
        if run.returncode == 0:
            files = [os.path.normpath(os.path.join(build, d)) for d in read_depfile(deps)[1:]]
            seen = {"command": key, "files": {path: digest(path) for path in files}}
        return header, run.returncode, run.stderr, seen

    all_headers = headers(root)
    failed, parsed = [], 0
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        for header, code, err, seen in pool.map(check, all_headers):
            if code != 0:
                failed.append(header)
                memory.pop(header, None)
                print("%s does not compile on its own:\n%s" % (header, err), flush=True)
            elif seen is not None:
                parsed += 1
                memory[header] = seen
    # Headers that are gone are forgotten.
    memory = {h: memory[h] for h in all_headers if h in memory}
    with open(memory_path + ".tmp", "w", encoding="utf-8") as f:
        json.dump(memory, f)
    os.replace(memory_path + ".tmp", memory_path)
    if failed:
        print("%d of %d headers do not compile on their own" % (len(failed), len(all_headers)))
        return 1
    print("%d headers compile on their own (%d parsed this run, the others unchanged since they "
          "passed)" % (len(all_headers), parsed))
    return 0


if __name__ == "__main__":
    sys.exit(main())
