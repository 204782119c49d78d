#!/usr/bin/env python3
"""Names the functions of the application's own libraries that the application never reaches.

The programs given were linked with --gc-sections from libraries built with one section a
function: a function they do not hold is one nothing reachable from their main calls, takes
the address of or keeps in a live table. Every function defined in the libraries (archives
file: "<library>\\t<path>" lines) that no program given holds must be in the reviewed list
(kept_uncalled.txt, "<qualified name>: <reason>" lines), and every listed name must be such
a function.

What it sees: calls, addresses taken and tables (a virtual function counts as reached when its
class's table is kept, that is when a reached function makes an object of the class). What it
cannot see: which virtual functions of a kept class are ever called, a function reached only
when inlined (the libraries are built without inlining functions not declared inline), and
functions defined in headers that no unit emits out of line.
"""
import argparse
import concurrent.futures
import re
import subprocess
import sys

GENERATED_SUFFIXES = (".pb.cc.o",)
NOT_OURS = ("std::", "__gnu_cxx::", "__cxxabiv1::", "google::", "testing::", "Json::", "tinyxml2::",
            "httplib::", "fmt::", "boost::")


def defined_functions(nm, path, with_members, kinds=("T", "W")):
    """(member, mangled name) of every function of external linkage defined in an archive
    or program."""
    out = subprocess.run([nm, "-p", "--defined-only", "--extern-only", "-P", "-A", path], check=True,
                         capture_output=True, text=True, errors="replace").stdout
    result = []
    for line in out.splitlines():
        head, _, rest = line.rpartition(": ")
        fields = rest.split()
        if len(fields) < 2 or fields[1] not in kinds:
            continue
        member = ""
        if with_members and head.endswith("]") and "[" in head:
            member = head[head.rindex("[") + 1:-1]
        result.append((member, fields[0]))
    return result


def demangle(cxxfilt, names):
    if not names:
        return {}
    out = subprocess.run([cxxfilt], input="\n".join(names) + "\n", check=True, capture_output=True,
                         text=True).stdout.splitlines()
    return dict(zip(names, out))


MARKS = {stop: re.compile("[<>()\\[\\]" + re.escape(stop) + "]") for stop in ("(", " ")}


def split_top(text, stop):
    """Index of the first character of stop at nesting depth 0, or -1."""
    depth = 0
    # Only the brackets and the stop characters matter: visit those alone.
    for match in MARKS[stop].finditer(text):
        c = match.group()
        if depth == 0 and c == stop:
            return match.start()
        if c in "<([":
            depth += 1
        elif c in ">)]":
            depth -= 1
    return -1


OPERATORS = re.compile(r"operator(<<=|>>=|<=>|<<|>>|<=|>=|->\*|->|<|>|\(\)|\[\])")


def qualified_name(demangled):
    """The function's qualified name without return type, parameters or clones; a lambda's or
    a local class's function gives the function it is defined in."""
    name = demangled
    for prefix in ("non-virtual thunk to ", "virtual thunk to ", "covariant return thunk to "):
        if name.startswith(prefix):
            name = name[len(prefix):]
    symbols = []

    def hide(match):
        symbols.append(match.group(0))
        return f"operator@{len(symbols) - 1}@"

    name = OPERATORS.sub(hide, name).replace("(anonymous namespace)", "@anonymous@")
    paren = split_top(name, "(")
    head = name if paren < 0 else name[:paren]
    # A template function's return type comes first, before a space at depth 0.
    tokens = []
    while True:
        space = split_top(head, " ")
        if space < 0:
            tokens.append(head)
            break
        tokens.append(head[:space])
        head = head[space + 1:]
    merged = []
    for token in tokens:
        if merged and merged[-1].endswith("operator"):
            merged[-1] += " " + token
        else:
            merged.append(token)
    head = merged[-1]
    head = head.replace("@anonymous@", "(anonymous namespace)").replace("[abi:cxx11]", "")
    return re.sub(r"operator@(\d+)@", lambda m: symbols[int(m.group(1))], head)


def is_ours(name):
    # A destructor goes with its class's constructors, which are named.
    if "::~" in name:
        return False
    if name.startswith(NOT_OURS) or name.startswith("__") or name.startswith("_GLOBAL_"):
        return False
    if name.startswith(("asan.", "ubsan.", "sancov.")) or name.startswith("."):
        return False
    return True


def read_list(path):
    entries = {}
    problems = []
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.strip()
            if not line or line.startswith("#"):
                continue
            name, sep, reason = line.partition(": ")
            if not sep or not reason.strip():
                problems.append(f"{path}:{number}: an entry is '<qualified name>: <reason>'")
                continue
            entries[name.strip()] = reason.strip()
    return entries, problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--nm", required=True)
    parser.add_argument("--cxxfilt", required=True)
    parser.add_argument("--list", required=True)
    parser.add_argument("--archives", required=True)
    parser.add_argument("programs", nargs="+")
    args = parser.parse_args()

    archives = []
    with open(args.archives, encoding="utf-8") as f:
        for line in f:
            if line.strip():
                library, path = line.rstrip("\n").split("\t")
                archives.append((library, path))

    with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
        kept_jobs = [pool.submit(defined_functions, args.nm, p, False) for p in args.programs]
        # Functions of file scope are left out: one that is not reached is called only by
        # functions that are not reached either, and those are named.
        archive_jobs = [(library, pool.submit(defined_functions, args.nm, path, True)) for library, path in archives]
        kept = {name for job in kept_jobs for _, name in job.result()}
        defined = [(library, member, name) for library, job in archive_jobs for member, name in job.result()]

    unreached_mangled = {}
    for library, member, name in defined:
        if member.endswith(GENERATED_SUFFIXES) or name in kept:
            continue
        unreached_mangled.setdefault(name, library)
    # A name some program keeps in any form (another overload, a lambda inside it) counts as
    # reached under that name.
    ours_kept = kept.intersection(name for _, _, name in defined)
    names = demangle(args.cxxfilt, sorted(unreached_mangled) + sorted(ours_kept))
    kept_names = {qualified_name(names[m]) for m in ours_kept}
    unreached = {}
    for mangled, library in unreached_mangled.items():
        q = qualified_name(names[mangled])
        if is_ours(q) and q not in kept_names:
            unreached.setdefault(q, library)

    listed, problems = read_list(args.list)
    for name in sorted(set(unreached) - set(listed)):
        problems.append(f"never reached by the application: {name}  [{unreached[name]}]")
    for name in sorted(set(listed) - set(unreached)):
        problems.append(f"listed but reached by the application, or gone: {name}")
    if problems:
        print("\n".join(problems))
        print(f"\n{len(problems)} problem(s). Each function the application never reaches is wired, removed, "
              f"or listed in {args.list} with the reason it is kept uncalled.")
        return 1
    print(f"every function of {len(archives)} libraries is reached by the application, "
          f"but the {len(listed)} listed ones")
    return 0


if __name__ == "__main__":
    sys.exit(main())
