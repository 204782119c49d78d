#!/usr/bin/env python3
"""Every header of ours compiles on its own.

Each header under the project's folders is included alone into an empty unit and parsed
(-fsyntax-only: every declaration, template and inline body is checked, nothing is
generated) with the project's include paths and definitions, read from the build's
compile_commands.json: no unity unit, no sanitizer. A header that leans on an include made by
whatever came before it fails here.

Parsing the standard and third-party headers again for each of a thousand headers was most of
the check's time, so they come precompiled, but only those the header includes itself: a
header's unit uses a precompiled header made of system headers that its own includes (and its
project headers' includes, followed down) name, so it sees exactly what it would see parsed
alone. Only includes that are certain count: not under #if, not after code in their file, and
none when the header's includes define a reserved macro (one a system header may read). The
set of precompiled headers is chosen once a run, each made when first needed.

A header that passed is remembered with the contents of every file its unit read (the
compiler's dependency list) and the command: it is parsed again only when one of them
changes, so a second run costs little.

  headers_compile_alone.py ROOT BUILD CXX [JOBS]

JOBS defaults to the cores this process may run on (not all the machine's).
"""
import collections
import hashlib
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import threading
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


DIRECTIVE = re.compile(r"^\s*#\s*(\w+)\s*(.*)$")
INCLUDE = re.compile(r'^([<"])([^>"]+)[>"]')
COMMENTS = re.compile(r"/\*.*?\*/|//[^\n]*", re.S)
# Macros a system header may read: a project file defining one changes what follows it.
RESERVED_MACRO = re.compile(r"^(_\w*|NDEBUG)\b")


class Includes:
    """What each project file includes for certain, read from its text.

    An include counts as certain when it is not under a conditional (an include guard aside)
    and comes before any code of its file; a system include that counts may be precompiled
    for the headers that reach it."""

    def __init__(self, root, search):
        self.root = root
        self.search = search
        self.files = {}

    def project(self, path, kind, name):
        bases = ([os.path.dirname(path)] if kind == '"' else []) + self.search
        for base in bases:
            candidate = os.path.normpath(os.path.join(base, name))
            if os.path.isfile(candidate):
                return candidate
        return None

    def read(self, path):
        if path in self.files:
            return self.files[path]
        with open(path, encoding="utf-8", errors="replace") as f:
            text = COMMENTS.sub(" ", f.read().replace("\\\n", " "))
        project, system, reserved = [], [], False
        # One entry per open conditional: whether it is the file's include guard.
        stack, code, guard, pending = [], False, None, False
        for line in text.splitlines():
            m = DIRECTIVE.match(line)
            if not m:
                code = code or bool(line.strip())
                continue
            word, rest = m.group(1), m.group(2).strip()
            if pending:
                # A guard only when the very next directive defines its name.
                pending = False
                if not (word == "define" and rest.split()[:1] == [guard]):
                    stack[0] = False
            if word in ("if", "ifdef", "ifndef"):
                # The classic include guard: an #ifndef first in the file, its #define next.
                first = word == "ifndef" and not stack and not code and guard is None
                guard = rest if first else guard
                pending = first
                stack.append(first)
            elif word in ("elif", "else"):
                if stack:
                    stack[-1] = False
            elif word == "endif":
                if stack:
                    stack.pop()
            elif word in ("define", "undef"):
                if RESERVED_MACRO.match(rest) and not (stack == [True] and rest.split()[:1] == [guard]):
                    reserved = True
            elif word == "include":
                inc = INCLUDE.match(rest)
                if not inc:
                    continue
                certain = all(stack) and not code
                found = self.project(path, inc.group(1), inc.group(2))
                if found is not None:
                    project.append((found, certain))
                elif certain and not inc.group(2).endswith((".inc", ".def")):
                    system.append(inc.group(2))
        self.files[path] = (project, system, reserved)
        return self.files[path]

    def system_closure(self, path):
        """The certain system includes of a file and of the project files it includes for
        certain, followed down; None when one of them defines a reserved macro."""
        seen, names, stack = set(), set(), [path]
        while stack:
            current = stack.pop()
            if current in seen:
                continue
            seen.add(current)
            project, system, reserved = self.read(current)
            if reserved:
                return None
            names.update(system)
            stack.extend(p for p, certain in project if certain)
        return frozenset(names)


def weight(name):
    """A rough parse cost of a system header, to choose what is worth precompiling."""
    if name.startswith(("gtest/", "gmock/")):
        return 6.0
    if "/" in name or name.endswith(".h"):
        return 0.5 if name.startswith(("sys/", "netinet/", "arpa/")) or "/" not in name else 2.0
    return 1.0


def choose_sets(groups):
    """Precompiled header sets, chosen greedily: each header uses the heaviest chosen set
    that its own includes cover. groups: {system include set: number of headers}."""
    sets = list(groups)
    candidates = set(s for s in sets if s)
    common = sorted(sets, key=lambda s: -groups[s])[:60]
    for i, a in enumerate(common):
        for b in common[i + 1:]:
            if a & b:
                candidates.add(a & b)
    cost = {c: sum(weight(n) for n in c) for c in candidates}
    covers = {c: [s for s in sets if c <= s] for c in candidates if cost[c] >= 2.0}
    best = {s: 0.0 for s in sets}
    chosen = []
    while len(chosen) < 48:
        def gain(c):
            return sum(groups[s] * max(0.0, cost[c] - best[s]) for s in covers[c]) - (cost[c] + 2.0)

        top = max(covers, key=gain, default=None)
        if top is None or gain(top) <= 0:
            break
        chosen.append(top)
        for s in covers.pop(top):
            best[s] = max(best[s], cost[top])
    return chosen, cost


def main():
    root, build, cxx = sys.argv[1:4]
    jobs = int(sys.argv[4]) if len(sys.argv) > 4 else len(os.sched_getaffinity(0))
    flags = shared_flags(build)
    common = [cxx, "-std=c++20", "-pthread", "-fsyntax-only"] + flags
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

    search = [root] + [f[2:] for f in flags if f.startswith("-I") and len(f) > 2]
    includes = Includes(root, search)
    all_headers = headers(root)
    closures = {h: includes.system_closure(os.path.join(root, h)) for h in all_headers}
    groups = collections.Counter(c for c in closures.values() if c is not None)
    chosen, cost = choose_sets(groups)
    pch_dir = os.path.join(units, "pch")
    os.makedirs(pch_dir, exist_ok=True)
    pch_locks = {c: threading.Lock() for c in chosen}
    pch_made = {}

    def pch_for(closure):
        """The precompiled header of the heaviest chosen set within closure, made on first
        use; None when none fits or it cannot be made (the header is then parsed whole)."""
        if closure is None:
            return None
        fits = [c for c in chosen if c <= closure]
        if not fits:
            return None
        best = max(fits, key=lambda c: cost[c])
        with pch_locks[best]:
            if best not in pch_made:
                names = sorted(best)
                stem = hashlib.sha1("\n".join(names).encode()).hexdigest()[:16]
                source = os.path.join(pch_dir, stem + ".h")
                with open(source, "w", encoding="utf-8") as f:
                    f.write("".join("#include <%s>\n" % n for n in names))
                out = source + ".pch"
                made = subprocess.run(
                    [cxx, "-std=c++20", "-pthread"] + flags +
                    ["-x", "c++-header", source, "-o", out, "-fpch-instantiate-templates",
                     "-Xclang", "-fno-pch-timestamp"], cwd=build, capture_output=True, text=True)
                pch_made[best] = (source, out) if made.returncode == 0 else None
            return pch_made[best]

    def still_passes(header, command):
        seen = memory.get(header)
        if not seen or seen.get("command") != command:
            return False
        return all(digest(path) == sha for path, sha in seen["files"].items())

    def check(header):
        extra, defines = [], ""
        parts = header.split("/")
        if "tests" in parts:
            tests = os.path.join(root, *parts[:parts.index("tests") + 1])
            extra = ["-I" + tests]
            defines = '#define DIALER_TEST_DATA_DIR "%s"\n' % os.path.join(tests, "data")
        command = common + extra
        key = hashlib.sha1(("\0".join(command) + defines + version).encode()).hexdigest()
        if still_passes(header, key):
            return header, 0, "", None
        unit = os.path.join(units, header + ".cpp")
        os.makedirs(os.path.dirname(unit), exist_ok=True)
        with open(unit, "w", encoding="utf-8") as f:
            f.write('%s#include "%s"\n' % (defines, header))
        deps = unit[:-4] + ".d"
        pch = pch_for(closures[header])
        prefix = ["-include-pch", pch[1]] if pch else []
        run = subprocess.run(command + prefix + ["-MD", "-MF", deps, unit], cwd=build,
                             capture_output=True, text=True)
        seen = None
        if run.returncode == 0:
            # The dependency list names the precompiled header's own source first: the
            # system headers it lists are named too, and are what a pass depends on.
            skip = {os.path.normpath(unit)} | ({os.path.normpath(pch[0])} if pch else set())
            files = [os.path.normpath(os.path.join(build, d)) for d in read_depfile(deps)]
            files = [f for f in files if f not in skip]
            seen = {"command": key, "files": {path: digest(path) for path in files}}
        return header, run.returncode, run.stderr, seen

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
    made = sum(1 for p in pch_made.values() if p)
    # The precompiled sets take half a gigabyte; a later run makes again only those it needs.
    shutil.rmtree(pch_dir, ignore_errors=True)
    print("%d system header sets precompiled" % made)
    if failed:
        print("%d of %d headers do not compile on their own" % (len(failed), len(all_headers)))
        return 1
    print("%d headers compile on their own (%d parsed this run, the others unchanged since they "
          "passed)" % (len(all_headers), parsed))
    return 0


if __name__ == "__main__":
    sys.exit(main())
