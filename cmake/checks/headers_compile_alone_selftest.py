#!/usr/bin/env python3
"""The header check, run on a scratch tree, fails exactly the headers that do not compile
alone, although their neighbours' system headers come precompiled.

  headers_compile_alone_selftest.py WORK CXX
"""
import json
import os
import shutil
import subprocess
import sys

FIVE = "#include <functional>\n#include <map>\n#include <memory>\n#include <string>\n#include <vector>\n"
FOUR = "#include <map>\n#include <memory>\n#include <string>\n#include <vector>\n"
USE = "inline std::function<void()> %s() { return {}; }\n"

HEADERS = {
    # Five headers share one set of system includes: it is worth precompiling.
    **{"app/Good%d.h" % i: "#pragma once\n" + FIVE + "struct Good%d {};\n" % i + USE % ("g%d" % i)
       for i in range(5)},
    # Uses std::function, includes four of the five: fails alone, even though the precompiled
    # set of its neighbours would have let it pass.
    "app/Leans.h": "#pragma once\n" + FOUR + USE % "leans",
    # Its <functional> is under a false condition, or comes after the code that needs it:
    # neither may be precompiled for it, so both fail.
    "app/Conditional.h": "#pragma once\n" + FOUR + "#if 0\n#include <functional>\n#endif\n" +
                         USE % "conditional",
    "app/AfterCode.h": "#pragma once\n" + FOUR + USE % "afterCode" + "#include <functional>\n",
    "app/Guarded.h": "#ifndef GUARDED_H\n#define GUARDED_H\n" + FIVE + USE % "guarded" + "#endif\n",
    # Reaches <functional> through a project header.
    "app/ThroughGood.h": '#pragma once\n#include "app/Good0.h"\n' + USE % "through",
    # Uses a project type it does not include.
    "app/MissingProject.h": "#pragma once\n" + FIVE + "inline Good1 missing() { return {}; }\n",
    # A reserved macro defined first: parsed whole.
    "app/Reserved.h": "#pragma once\n#define _DIALER_SELFTEST 1\n" + FIVE + USE % "reserved",
}
EXPECTED_FAILURES = {"app/Leans.h", "app/MissingProject.h", "app/Conditional.h", "app/AfterCode.h"}


def main():
    work, cxx = sys.argv[1:3]
    shutil.rmtree(work, ignore_errors=True)
    root, build = os.path.join(work, "root"), os.path.join(work, "build")
    for path, text in HEADERS.items():
        os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
        with open(os.path.join(root, path), "w", encoding="utf-8") as f:
            f.write(text)
    os.makedirs(build)
    with open(os.path.join(build, "compile_commands.json"), "w", encoding="utf-8") as f:
        json.dump([{"directory": build, "file": "x.cpp", "command": "%s -I%s -c x.cpp" % (cxx, root)}], f)
    check = os.path.join(os.path.dirname(os.path.abspath(__file__)), "headers_compile_alone.py")
    run = subprocess.run([sys.executable, check, root, build, cxx, "2"], capture_output=True, text=True)
    failed = {line.split(" does not compile")[0] for line in run.stdout.splitlines()
              if " does not compile on its own:" in line}
    precompiled = any(line.endswith("system header sets precompiled") and not line.startswith("0 ")
                      for line in run.stdout.splitlines())
    if run.returncode == 0 or failed != EXPECTED_FAILURES or not precompiled:
        print(run.stdout, run.stderr)
        print("expected exactly %s to fail, with a precompiled set; failed: %s" %
              (sorted(EXPECTED_FAILURES), sorted(failed)))
        return 1
    print("the header check fails exactly %s" % ", ".join(sorted(failed)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
