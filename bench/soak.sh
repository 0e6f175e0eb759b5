#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Soak run (not part of `make test`): 1000 connect/disconnect cycles of the real App against the
# receiver simulator, then 30 minutes at 20 Hz with the simulator's faults on. Reports open file
# descriptors, threads and resident memory at the start and the end; they must stay flat.
#   bench/soak.sh [BUILD_DIR] [--cycles N] [--minutes M]
set -eu
build=build
case "${1:-}" in --*|"") ;; *) build=$1; shift ;; esac
cmake --build "$build" --target soak kltr-sim
exec "$build/bench/soak" "$@"
