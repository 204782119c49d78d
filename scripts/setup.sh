#!/usr/bin/env bash
# Installs every Debian package the build and the tests need. Safe to run again.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# packages.txt holds the common ones; packages.d/*.txt those of single areas.
mapfile -t wanted < <(cat "$here/packages.txt" "$here"/packages.d/*.txt 2>/dev/null | grep -v -E '^\s*(#|$)' | sort -u)
missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
# Another install (unattended upgrades, a second setup) may hold the package manager's
# lock: wait for it, up to ten minutes, instead of failing.
lock_wait=600
apt() {
  local log status deadline=$((SECONDS + lock_wait)) told=0
  log=$(mktemp)
  while true; do
    status=0
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=10 "$@" 2>&1 | tee "$log" || status=$?
    if [ $status -eq 0 ]; then
      rm -f "$log"
      return 0
    fi
    if ! grep -q -E 'Could not get lock|Unable to acquire the dpkg frontend lock|Unable to lock' "$log"; then
      rm -f "$log"
      return $status
    fi
    if [ $SECONDS -ge $deadline ]; then
      rm -f "$log"
      echo "setup: the package manager's lock has been held by another install for $((lock_wait / 60)) minutes;" \
        "let it finish (or end it), then run scripts/setup.sh again" >&2
      return 1
    fi
    if [ $told -eq 0 ]; then
      echo "setup: another install holds the package manager's lock; waiting for it (up to $((lock_wait / 60)) minutes)" >&2
      told=1
    fi
    sleep 5
  done
}
echo "setup: installing ${missing[*]}"
apt update -qq
apt install -y -qq --no-install-recommends "${missing[@]}"
