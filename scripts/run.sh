#!/usr/bin/env bash
# Installs what is needed, builds Tessane (Release) and starts the editor. Without a display it
# starts the editor under Xvfb, saves a screenshot and prints where it is.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-release"

bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DTESSANE_BUILD_TESTS=OFF -DTESSANE_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target tessane tessane-cli tessane-update

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$build/src/app/tessane" "$@"
fi

shot="$build/screenshots/tessane.png"
mkdir -p "$(dirname "$shot")"
xvfb-run -a -s "-screen 0 1280x800x24" "$build/src/app/tessane" --screenshot "$shot" "$@"
echo "No display: the editor ran under Xvfb. Screenshot: $shot"
