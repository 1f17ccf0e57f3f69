#!/usr/bin/env bash
# Vellaro side by side with a peer (Gnome-Pie), timed by the same outside
# probe (bench/peer_latency): in one private session, Vellaro, Gnome-Pie with
# one pie of six slices and Gnome-Pie in its own default configuration take
# turns (A B C A B C), three rounds each, at every pace (the rest between a
# menu's close and the next press) over a white window and over the bare
# root, first on the quiet machine and then with stress-ng loading every
# core. Prints the machine's load with each set, each series' press-to-mapped
# and press-to-pixels median and p95, and Vellaro's press-to-pixels as a share
# of each Gnome-Pie's in the same round.
#
#   bench/peer_figures.sh BUILD [LOG_DIR]
#
# BUILD is a release build folder holding src/app/shell/vellaro and
# bench/peer_latency. PEER_FIGURES_PACES (seconds, default "0.03 1 10 60"),
# PEER_FIGURES_OVER (default "window root") and PEER_FIGURES_ROUNDS (3)
# choose the series; each has PEER_FIGURES_RUNS presses (30), fewer at a long
# pace so that a series rests about two minutes (5 at the least).
# PEER_FIGURES_LOADS="loaded" skips the quiet set.
# PEER_FIGURES_LOAD_SESSION=own starts stress-ng in a session of its own, as
# a build started from a terminal is: with the kernel's autogroups on
# (/proc/sys/kernel/sched_autogroup_enabled) it then shares the processors
# with the menus as one group instead of as one thread per core.
# Gnome-Pie's one-pie home binds one pie to the same key; its default home
# has no pies of ours (its first start writes its own, "Main Menu" on
# Ctrl+Alt+Space), only the news page of a first start switched off. Needs
# gnome-pie and stress-ng (scripts/bootstrap peer).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
paces=${PEER_FIGURES_PACES:-0.03 1 10 60}
overs=${PEER_FIGURES_OVER:-window root}
loads=${PEER_FIGURES_LOADS:-quiet loaded}
peers="one-pie default"

# Presses in a series at PACE seconds of rest.
runs_at() {
    awk -v pace="$1" -v most="${PEER_FIGURES_RUNS:-30}" \
        'BEGIN { n = int(120 / (pace + 0.5)); if (n > most) n = most; if (n < 5) n = 5; print n }'
}

if [ "${1:-}" = --inside ]; then
    # Inside the session: $2 the build, $3 the log folder.
    build=$2 logs=$3
    rounds=${PEER_FIGURES_ROUNDS:-3}
    one_pie_home=$logs/gnome-pie-one-pie
    mkdir -p "$one_pie_home/.config/gnome-pie"
    cat >"$one_pie_home/.config/gnome-pie/pies.conf" <<'EOF'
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
    cat >"$one_pie_home/.config/gnome-pie/gnome-pie.conf" <<'EOF'
<?xml version="1.0"?>
<settings theme="Adwaita" refresh_rate="60" global_scale="1" activation_range="200" max_visible_slices="24" show_indicator="false" show_captions="false" search_by_string="true" showed_news="100"/>
EOF
    # series PROGRAM PACE OVER: one series of peer_latency; PROGRAM is
    # vellaro or a Gnome-Pie home's name. A default home starts fresh each
    # time, as a first start would.
    series() {
        local program=$1 pace=$2 over=$3 home
        local probe=("$build/bench/peer_latency" --runs "$(runs_at "$pace")" --pace "$pace"
            --over "$over")
        if [ "$program" = vellaro ]; then
            "${probe[@]}" --vellaro "$build/src/app/shell/vellaro"
            return
        fi
        home=$logs/gnome-pie-$program
        if [ "$program" = default ]; then
            rm -rf "$home"
            mkdir -p "$home/.config/gnome-pie"
            printf '<?xml version="1.0"?>\n<settings showed_news="100"/>\n' \
                >"$home/.config/gnome-pie/gnome-pie.conf"
        fi
        HOME=$home XDG_CONFIG_HOME=$home/.config "${probe[@]}" -- gnome-pie
    }
    for load in $loads; do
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
        for pace in $paces; do
            for over in $overs; do
                for round in $(seq "$rounds"); do
                    echo "$(date +%T) $load, $pace s, over $over, round $round" >&2
                    for program in vellaro $peers; do
                        name=$logs/$load-$pace-$over-$program-$round
                        series "$program" "$pace" "$over" >"$name.txt" 2>"$name.err" || true
                    done
                done
            done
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
    awk -v key="$2" '$1 == "press" && $3 == key { print $5, $7 }' "$1" 2>/dev/null || true
}

# Vellaro's figures as a share of a peer's: median and p95 ratios.
ratio() {
    awk -v a="$1" -v b="$2" -v c="$3" -v d="$4" 'BEGIN { printf "%.2fx / %.2fx", a / b, c / d }'
}

printf '\n| load (1 min) | pace s | over | round | Vellaro mapped median / p95 | Vellaro pixels median / p95 |'
printf ' Gnome-Pie one pie: pixels | ratio | Gnome-Pie default: pixels | ratio |\n'
printf '|---|---|---|---|---|---|---|---|---|---|\n'
for load in $loads; do
    before=$(sed -n 's/.*load average: \([0-9.]*\),.*/\1/p' "$logs/$load-uptime-before.txt")
    after=$(sed -n 's/.*load average: \([0-9.]*\),.*/\1/p' "$logs/$load-uptime-after.txt")
    for pace in $paces; do
        for over in $overs; do
            for file in "$logs/$load-$pace-$over"-vellaro-*.txt; do
                round=${file##*-}
                round=${round%.txt}
                vm="" vm95="" vp="" vp95=""
                read -r vm vm95 <<<"$(figure "$file" mapped)"
                read -r vp vp95 <<<"$(figure "$file" pixels)"
                row="| $load $before-$after | $pace | $over | $round | ${vm:-?} / ${vm95:-?} | ${vp:-?} / ${vp95:-?}"
                for peer in $peers; do
                    pp="" pp95=""
                    read -r pp pp95 <<<"$(figure "$logs/$load-$pace-$over-$peer-$round.txt" pixels)"
                    if [ -z "$vp" ] || [ -z "$pp" ]; then
                        row="$row | failed: see $logs |"
                    else
                        row="$row | $pp / $pp95 | $(ratio "$vp" "$pp" "$vp95" "$pp95")"
                    fi
                done
                echo "$row |"
            done
        done
    done
done
echo "logs in $logs"
