#!/usr/bin/env bash
# Vellaro side by side with a peer (Gnome-Pie), timed by the same outside
# probe (bench/peer_latency): in one private session, Vellaro and Gnome-Pie
# alternate A B A B, three rounds of 30 Ctrl+Alt+Space presses each, first on
# the quiet machine and then with stress-ng loading every core. Prints the
# machine's load with each set, each round's press-to-mapped and
# press-to-pixels median and p95 for both, and the ratio of Vellaro's to
# Gnome-Pie's within the round.
#
#   bench/peer_figures.sh BUILD [LOG_DIR]
#
# BUILD is a release build folder holding src/app/shell/vellaro and
# bench/peer_latency. PEER_FIGURES_ROUNDS and PEER_FIGURES_RUNS change the
# three rounds and 30 presses; PEER_FIGURES_LOADS="loaded" skips the quiet set.
# PEER_FIGURES_LOAD_SESSION=own starts stress-ng in a session of its own, as
# a build started from a terminal is: with the kernel's autogroups on
# (/proc/sys/kernel/sched_autogroup_enabled) it then shares the processors
# with the menus as one group instead of as one thread per core.
# Gnome-Pie runs in a home of its own with one pie of six slices bound to the
# same key. Needs gnome-pie and stress-ng (scripts/bootstrap peer).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)

if [ "${1:-}" = --inside ]; then
    # Inside the session: $2 the build, $3 the log folder.
    build=$2 logs=$3
    rounds=${PEER_FIGURES_ROUNDS:-3}
    runs=${PEER_FIGURES_RUNS:-30}
    peer_home=$logs/gnome-pie-home
    mkdir -p "$peer_home/.config/gnome-pie"
    cat >"$peer_home/.config/gnome-pie/pies.conf" <<'EOF'
<?xml version="1.0"?>
<pies>
 <pie name="Bench" id="601" icon="start-here" hotkey="&lt;Control&gt;&lt;Alt&gt;space">
  <slice type="key" name="Top" icon="go-top" command="F13" quickAction="false"/>
  <slice type="key" name="Bottom" icon="go-bottom" command="F14" quickAction="false"/>
  <slice type="key" name="Close" icon="window-close" command="F15" quickAction="false"/>
  <slice type="key" name="Full Screen" icon="view-fullscreen" command="F16" quickAction="false"/>
  <slice type="key" name="Restore" icon="view-restore" command="F17" quickAction="false"/>
  <slice type="key" name="Find" icon="edit-find" command="F18" quickAction="false"/>
 </pie>
</pies>
EOF
    # No news window, no tray indicator.
    cat >"$peer_home/.config/gnome-pie/gnome-pie.conf" <<'EOF'
<?xml version="1.0"?>
<settings theme="Adwaita" refresh_rate="60" global_scale="1" activation_range="200" max_visible_slices="24" show_indicator="false" show_captions="false" search_by_string="true" showed_news="100"/>
EOF
    for load in ${PEER_FIGURES_LOADS:-quiet loaded}; do
        stress=""
        if [ "$load" = loaded ]; then
            if [ "${PEER_FIGURES_LOAD_SESSION:-}" = own ]; then
                setsid stress-ng --cpu "$(nproc)" --quiet &
            else
                stress-ng --cpu "$(nproc)" --quiet &
            fi
            stress=$!
            sleep 2
        fi
        uptime >"$logs/$load-uptime-before.txt"
        for round in $(seq "$rounds"); do
            echo "$(date +%T) $load round $round" >&2
            "$build/bench/peer_latency" --runs "$runs" --vellaro "$build/src/app/shell/vellaro" \
                >"$logs/$load-vellaro-$round.txt" 2>"$logs/$load-vellaro-$round.err" || true
            HOME=$peer_home XDG_CONFIG_HOME=$peer_home/.config \
                "$build/bench/peer_latency" --runs "$runs" -- gnome-pie \
                >"$logs/$load-peer-$round.txt" 2>"$logs/$load-peer-$round.err" || true
        done
        uptime >"$logs/$load-uptime-after.txt"
        [ -z "$stress" ] || { kill "$stress"; wait "$stress" 2>/dev/null || true; }
    done
    exit 0
fi

[ $# -ge 1 ] || { echo "usage: $0 BUILD [LOG_DIR]" >&2; exit 64; }
build=$(cd "$1" && pwd)
logs=${2:-$(mktemp -d "${TMPDIR:-/tmp}/peer-figures.XXXXXX")}
mkdir -p "$logs"
logs=$(cd "$logs" && pwd)
for file in "$build/src/app/shell/vellaro" "$build/bench/peer_latency"; do
    [ -x "$file" ] || { echo "$0: $file is not built" >&2; exit 1; }
done
for tool in gnome-pie stress-ng; do
    command -v "$tool" >/dev/null || { echo "$0: $tool missing (scripts/bootstrap peer)" >&2; exit 1; }
done

bash "$root/scripts/test-session" bash "$root/bench/peer_figures.sh" --inside "$build" "$logs"

# KEY median p95 from one peer_latency output; KEY is mapped or pixels.
figure() {
    awk -v key="$2" '$1 == "press" && $3 == key { print $5, $7 }' "$1"
}

printf '\n| load | round | uptime load (1 min) | Vellaro mapped median / p95 | Gnome-Pie mapped median / p95 | Vellaro pixels median / p95 | Gnome-Pie pixels median / p95 | pixels ratio median / p95 |\n'
printf '|---|---|---|---|---|---|---|---|\n'
for load in ${PEER_FIGURES_LOADS:-quiet loaded}; do
    uptime_load=$(sed -n 's/.*load average: \([0-9.]*\),.*/\1/p' "$logs/$load-uptime-before.txt")
    uptime_load="$uptime_load-$(sed -n 's/.*load average: \([0-9.]*\),.*/\1/p' "$logs/$load-uptime-after.txt")"
    for file in "$logs/$load"-vellaro-*.txt; do
        round=${file##*-}
        round=${round%.txt}
        peer=$logs/$load-peer-$round.txt
        read -r vm vm95 <<<"$(figure "$file" mapped)"
        read -r pm pm95 <<<"$(figure "$peer" mapped)"
        read -r vp vp95 <<<"$(figure "$file" pixels)"
        read -r pp pp95 <<<"$(figure "$peer" pixels)"
        if [ -z "${vp:-}" ] || [ -z "${pp:-}" ]; then
            echo "| $load | $round | $uptime_load | failed: see $logs | | | | |"
            continue
        fi
        ratio=$(awk -v a="$vp" -v b="$pp" -v c="$vp95" -v d="$pp95" \
            'BEGIN { printf "%.2fx / %.2fx", a / b, c / d }')
        echo "| $load | $round | $uptime_load | $vm / $vm95 | $pm / $pm95 | $vp / $vp95 | $pp / $pp95 | $ratio |"
    done
done
echo "logs in $logs"
