#!/usr/bin/env bash
# Installs what is needed, builds everything with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs every test through CTest.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-asan"

bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSANE_SANITIZE=ON >/dev/null
cmake --build "$build"
cd "$build"
# Now and then LeakSanitizer's own tracer crashes at the exit of a program that loaded the GL
# driver, after every test in it passed ("Tracer caught signal 11"). A failing test gets one more
# run; a real failure fails both.
ctest --output-on-failure --timeout 300 -j2 --repeat until-pass:2
