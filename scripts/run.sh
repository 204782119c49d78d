#!/usr/bin/env bash
# Builds the application (Release) and runs it in the phone simulator on a fresh sample
# device folder: a prompt for commands ("help" lists them) and the live screen served to
# a browser on 127.0.0.1 (the address is printed). Options pass through to the simulator:
#   ./scripts/run.sh                       prompt and browser page
#   ./scripts/run.sh 94264                 taps the keys, writes phonesim-screen.png and
#                                          phonesim-tree.txt, and ends
#   ./scripts/run.sh --script FILE         runs a command script
#   ./scripts/run.sh --device DIR          keeps the phone's state in DIR between runs
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDIALER_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target phonesim
# The browser page comes with the prompt, not with keys or a script.
serve=(--serve)
takes_value=0
for arg in "$@"; do
  if ((takes_value)); then takes_value=0; continue; fi
  case "$arg" in
    --device|--screen|--version|--screenshot|--tree) takes_value=1 ;;
    --script|--serve|[0-9*#]*) serve=() ;;
  esac
done
exec "$build/tools/phonesim/phonesim" "${serve[@]}" "$@"
