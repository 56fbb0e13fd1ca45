#!/usr/bin/env bash
# Prints how many jobs a build may run: NETFUL_JOBS when set (a shared machine caps it there),
# otherwise every core.
set -euo pipefail
jobs="${NETFUL_JOBS:-$(nproc)}"
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
    echo "NETFUL_JOBS: '$jobs' is not a count of jobs; give a whole number from 1, e.g. NETFUL_JOBS=8" >&2
    exit 2
fi
echo "$jobs"
