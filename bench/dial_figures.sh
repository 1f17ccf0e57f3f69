#!/usr/bin/env bash
# The dial's figures before and after a change, in one table: trigger_latency
# three times for each build, alternating (A B A B), on a quiet machine and
# then with every core loaded by stress-ng, and the 2,000-opening soak once
# for each. Times are the median of the three runs with their range.
#
#   bench/dial_figures.sh BEFORE_BUILD AFTER_BUILD [LOG_DIR]
#
# Both are release build folders holding src/app/shell/vellaro; the benchmarks of
# AFTER_BUILD (bench/trigger_latency, bench/dial_soak) drive both programs.
# About 20 minutes: each trigger run is about 75 s (the idle minute in it
# included), each soak about 70 s. DIAL_FIGURES_CPUS="6,7" pins the runs to
# those cores (on a machine shared with builds); unset, nothing is pinned.
set -euo pipefail

[ $# -ge 2 ] || { echo "usage: $0 BEFORE_BUILD AFTER_BUILD [LOG_DIR]" >&2; exit 64; }
before=$(cd "$1" && pwd)
after=$(cd "$2" && pwd)
logs=${3:-$(mktemp -d "${TMPDIR:-/tmp}/dial-figures.XXXXXX")}
mkdir -p "$logs"
root=$(cd "$(dirname "$0")/.." && pwd)
probe=$after/bench/trigger_latency
soak=$after/bench/dial_soak
for file in "$before/src/app/shell/vellaro" "$after/src/app/shell/vellaro" "$probe" "$soak"; do
    [ -x "$file" ] || { echo "$0: $file is not built" >&2; exit 1; }
done
command -v stress-ng >/dev/null || { echo "$0: stress-ng missing (scripts/bootstrap load)" >&2; exit 1; }

pin=()
[ -z "${DIAL_FIGURES_CPUS:-}" ] || pin=(taskset -c "$DIAL_FIGURES_CPUS")
started=$(date +%s)

# run NAME BUILD COMMAND...: one benchmark in a fresh session, its output kept.
run() {
    local name=$1 build=$2
    shift 2
    echo "$(date +%T) $name" >&2
    "${pin[@]}" bash "$root/scripts/test-session" "$@" --binary "$build/src/app/shell/vellaro" \
        >"$logs/$name.txt" 2>"$logs/$name.err" || echo "$name failed: see $logs/$name.err" >&2
}

for load in quiet loaded; do
    stress=""
    if [ "$load" = loaded ]; then
        stress-ng --cpu "$(nproc)" --quiet &
        stress=$!
        sleep 2
    fi
    for round in 1 2 3; do
        run "$load-before-$round" "$before" "$probe"
        run "$load-after-$round" "$after" "$probe"
    done
    [ -z "$stress" ] || { kill "$stress"; wait "$stress" 2>/dev/null || true; }
done
run soak-before "$before" "$soak"
run soak-after "$after" "$soak"

# One value per line of a trigger_latency output: KEY VALUE.
figures() {
    awk '
        /^Openings after the idle minute/ { part = "idle"; next }
        /^Openings with an xterm/ { part = "xterm"; next }
        /^Openings/ { part = "root"; next }
        /^start-up to ready/ { print "ready", $4 }
        /press to pixels changed/ { print part "-pixels-median", $9; print part "-pixels-p95", $11 }
        /panel mapped to pixels changed/ { print part "-map-median", $7; print part "-map-p95", $9 }
        /first opening: press to pixels/ { print part "-first", $6 }
        /first opening: press to mapped/ { print part "-first-mapped", $6; print part "-first-map", $11 }
        /^resident memory after the openings/ {
            print "openings-resident", $6; gsub(/,/, "", $9); print "openings-anonymous", $9 }
        /^resident memory after the idle minute/ {
            print "idle-resident", $7; gsub(/,/, "", $10); print "idle-anonymous", $10 }
        /^idle wake-ups/ { print "wake-ups", $3 }
    ' "$1"
}

# median [min-max] of the values of KEY over the runs LOAD-BUILD-*.
spread() {
    local key=$1 prefix=$2
    for file in "$logs/$prefix"-*.txt; do figures "$file"; done |
        awk -v key="$key" '$1 == key { v[n++] = $2 }
            END {
                if (n == 0) { print "-"; exit }
                for (i = 0; i < n; i++) for (j = i + 1; j < n; j++)
                    if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
                printf "%.2f [%.2f-%.2f]\n", v[int((n - 1) / 2)], v[0], v[n - 1]
            }'
}

rows=(
    "root-first:first opening, press to pixels (ms)"
    "root-first-mapped:first opening, press to mapped (ms)"
    "root-first-map:first opening, map to pixels (ms)"
    "root-pixels-median:press to pixels, median (ms)"
    "root-pixels-p95:press to pixels, p95 (ms)"
    "root-map-median:map to pixels over the root, median (ms)"
    "xterm-map-median:map to pixels over an xterm, median (ms)"
    "xterm-pixels-median:press to pixels over an xterm, median (ms)"
    "idle-first:first opening after the idle minute (ms)"
    "idle-pixels-median:median after the idle minute (ms)"
    "openings-anonymous:anonymous after the openings (MiB)"
    "idle-anonymous:anonymous after the idle minute (MiB)"
    "idle-resident:resident after the idle minute (MiB)"
    "wake-ups:idle wake-ups (/s)"
    "ready:start-up to ready (ms)"
)
printf '\n| figure | quiet before | quiet after | loaded before | loaded after |\n|---|---|---|---|---|\n'
for row in "${rows[@]}"; do
    key=${row%%:*}
    printf '| %s | %s | %s | %s | %s |\n' "${row#*:}" "$(spread "$key" quiet-before)" \
        "$(spread "$key" quiet-after)" "$(spread "$key" loaded-before)" \
        "$(spread "$key" loaded-after)"
done

# Soak: anonymous kB after 100 and after the last opening.
for build in before after; do
    awk -v build="$build" '$1 ~ /^[0-9]+$/ { kb[$1] = $2; last = $1 }
        END { if (last == "") { print build ": soak failed"; exit }
              printf "soak %s: anonymous %d kB after 100, %d kB after %d openings (%+d kB)\n",
                     build, kb[100], kb[last], last, kb[last] - kb[100] }' \
        "$logs/soak-$build.txt"
done
echo "logs in $logs; took $(( ($(date +%s) - started) / 60 )) min"
