#!/usr/bin/env bash
# Runs one test program. The leak checker stops every thread at exit with a tracer of its own, and
# that tracer now and then dies of a segmentation fault of its own after every test has passed
# ("Tracer caught signal 11 ... LeakSanitizer has encountered a fatal error"): a known fault of the
# sanitizer runtime, not of the program. Only then is the program run again (at most twice more), so
# the leak check still gets its answer. Any other failure, a leak report included, stands.
set -u
attempt=1
while :; do
  output="$("$@" 2>&1)"
  status=$?
  printf '%s\n' "$output"
  if [[ $status -eq 0 || $attempt -ge 3 ]]; then
    exit $status
  fi
  if [[ "$output" != *"Tracer caught signal"* ||
        "$output" != *"LeakSanitizer has encountered a fatal error"* ||
        "$output" == *"[  FAILED  ]"* ||
        "$output" == *"ERROR: LeakSanitizer: detected memory leaks"* ]]; then
    exit $status
  fi
  echo "rerun_on_tracer_crash: the leak checker's tracer crashed after the tests passed; running again"
  attempt=$((attempt + 1))
done
