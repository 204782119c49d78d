#!/usr/bin/env python3
"""The reach check on a small program: it names a function only a dead path would call, a
function called through a pointer or a lambda counts as reached, a listed function passes,
and a listed function that is reached fails."""
import os
import subprocess
import sys
import tempfile

LIBRARY = r"""
#include <functional>
namespace area {
int helper(int x) { return x * 3; }
int onlyFromTests(int x) { return helper(x) + 1; }
int throughPointer(int x) { return x + 2; }
int throughLambda(int x) { return x + 5; }
struct Shape { virtual ~Shape() = default; virtual int sides() const { return 0; } };
struct Square : Shape { int sides() const override { return 4; } };
struct Circle : Shape { int sides() const override { return 1; } };
int entry(int x) {
    int (*p)(int) = throughPointer;
    std::function<int(int)> f = [](int y) { return throughLambda(y); };
    Square s;
    const Shape& shape = s;
    return helper(x) + p(x) + f(x) + shape.sides();
}
Circle makeCircle() { return Circle(); }
}  // namespace area
"""
MAIN = "namespace area { int entry(int); }\nint main(int argc, char**) { return area::entry(argc); }\n"


def run(cmd, **kw):
    return subprocess.run(cmd, capture_output=True, text=True, **kw)


def main():
    cxx, check = sys.argv[1], sys.argv[2]
    extra = sys.argv[3:]  # --nm X --cxxfilt Y
    flags = ["-O1", "-ffunction-sections", "-fdata-sections", "-fno-inline-functions", "-std=c++20"]
    with tempfile.TemporaryDirectory() as work:
        for name, text in (("area.cpp", LIBRARY), ("main.cpp", MAIN)):
            with open(os.path.join(work, name), "w") as f:
                f.write(text)
        for name in ("area", "main"):
            r = run([cxx, *flags, "-c", f"{name}.cpp", "-o", f"{name}.o"], cwd=work)
            if r.returncode:
                print(r.stderr)
                return 1
        run(["ar", "rc", "libarea.a", "area.o"], cwd=work, check=True)
        r = run([cxx, "-fuse-ld=lld", "-Wl,--gc-sections", "main.o", "libarea.a", "-o", "program"], cwd=work)
        if r.returncode:
            print(r.stderr)
            return 1
        with open(os.path.join(work, "archives.txt"), "w") as f:
            f.write(f"area\t{os.path.join(work, 'libarea.a')}\n")
        listing = os.path.join(work, "list.txt")

        def check_with(entries):
            with open(listing, "w") as f:
                f.write("# reviewed\n" + "".join(f"{e}: kept for the test\n" for e in entries))
            return run([sys.executable, check, *extra, "--list", listing, "--archives",
                        os.path.join(work, "archives.txt"), os.path.join(work, "program")])

        failures = []
        r = check_with([])
        named = [line for line in r.stdout.splitlines() if line.startswith("never reached")]
        expected = ["area::Circle::Circle", "area::Circle::sides", "area::makeCircle", "area::onlyFromTests"]
        if r.returncode == 0 or sorted(n.split(": ")[1].split()[0] for n in named) != expected:
            failures.append(f"unlisted: expected failure naming {expected}, got:\n{r.stdout}")
        r = check_with(expected)
        if r.returncode != 0:
            failures.append(f"all listed: expected success, got:\n{r.stdout}")
        r = check_with(expected + ["area::throughLambda"])
        if r.returncode == 0 or "listed but reached by the application, or gone: area::throughLambda" not in r.stdout:
            failures.append(f"reached and listed: expected failure, got:\n{r.stdout}")
        if failures:
            print("\n\n".join(failures))
            return 1
    print("the reach check names the unreached functions and refuses a listed reached one")
    return 0


if __name__ == "__main__":
    sys.exit(main())
