#!/usr/bin/env bash
# scripts/uninstall against lists of installed files it should not fully
# trust: each case builds a prefix and files beside it in a fresh folder,
# writes the list and the install's record, runs the script and checks what
# is gone, what stays, its status and what it said.
set -euo pipefail
uninstall=$(cd "$(dirname "$0")/../../.." && pwd)/scripts/uninstall
root=$(mktemp -d "${TMPDIR:-/tmp}/uninstall test.XXXXXX")
trap 'rm -rf -- "$root"' EXIT
failures=0

# One case. Its setup runs in a fresh folder $case holding a prefix $p, a
# place outside it, $out, and when staged a DESTDIR $stage, and lists the
# installed files with `listed`.
# Then: expected status, the paths that must be gone, those that must stay
# (one a line) and a text the output must hold, all read after the setup.
run_case() { # name setup status gone stay said [staged]
    local name=$1 setup=$2 status=$3 gone stay said
    case=$root/$RANDOM$RANDOM
    p="$case/pre fix"
    out=$case/outside
    list=$case/build/install_manifest.txt
    stage=
    [ -z "${7:-}" ] || stage=$case/stage
    mkdir -p "$case/build" "$p/bin" "$p/share/applications" "$stage$p/bin" \
        "$stage$p/share/applications" "$out"
    : >"$list"
    eval "$setup"
    eval "gone=\"$4\" stay=\"$5\" said=\"$6\""
    printf 'destdir=%s\nprefix=%s\nfolder=%s\n' "$stage" "$p" "$p/share/applications" \
        >"$case/build/install_record.txt"
    local output got=0
    output=$(bash "$uninstall" "$case/build" 2>&1) || got=$?
    local problems=()
    [ "$got" = "$status" ] || problems+=("status $got, not $status")
    local path
    while IFS= read -r path; do
        [ -z "$path" ] || [ ! -e "$path" ] && [ ! -L "$path" ] ||
            problems+=("$path is still there")
    done <<<"$gone"
    while IFS= read -r path; do
        [ -z "$path" ] || [ -e "$path" ] || [ -L "$path" ] ||
            problems+=("$path was removed")
    done <<<"$stay"
    [[ "$output" == *"$said"* ]] || problems+=("it did not say \"$said\"")
    if [ ${#problems[@]} -gt 0 ]; then
        failures=$((failures + 1))
        printf 'FAIL %s: ' "$name" >&2
        printf '%s; ' "${problems[@]}" >&2
        echo "it said:" >&2
        sed 's/^/  | /' <<<"$output" >&2
    else
        echo "ok   $name"
    fi
}
listed() { printf '%s\n' "$@" >>"$list"; }
file() { mkdir -p "$(dirname "$1")" && echo data >"$1"; }

run_case "every listed file removed, and the folder the install made" \
    'file "$p/bin/vellaro"; file "$p/share/applications/v.desktop"
     listed "$p/bin/vellaro" "$p/share/applications/v.desktop"' \
    0 '$p/bin/vellaro
$p/share/applications' '$p/bin' "2 of the 2 files listed"

run_case "a line outside the prefix is refused, the rest removed" \
    'file "$p/bin/vellaro"; file "$out/notes.txt"; file "$case/pre fixed/a"
     listed "$out/notes.txt" "$case/pre fixed/a" "$p/bin/vellaro"' \
    1 '$p/bin/vellaro' '$out/notes.txt
$case/pre fixed/a' "refused \$out/notes.txt: not under the install's prefix"

run_case "a name climbing out of the prefix is refused" \
    'file "$out/notes.txt"; listed "$p/bin/../../outside/notes.txt"' \
    1 '' '$out/notes.txt' "not a plain name below"

run_case "a folder line is refused and the files after it still go" \
    'file "$p/share/applications/mine.desktop"; file "$p/bin/vellaro"
     listed "$p/share/applications" "$p/bin/vellaro"' \
    1 '$p/bin/vellaro' '$p/share/applications/mine.desktop' \
    'refused $p/share/applications: neither a regular file nor a link'

run_case "a pipe is refused" \
    'mkfifo "$p/bin/vellaro"; listed "$p/bin/vellaro"' \
    1 '' '$p/bin/vellaro' "neither a regular file nor a link"

run_case "a listed link goes as a link, what it names stays" \
    'file "$out/real"; ln -s "$out/real" "$p/bin/vellaro"; listed "$p/bin/vellaro"' \
    0 '$p/bin/vellaro' '$out/real' "1 of the 1 files listed"

run_case "a dangling link goes too" \
    'ln -s "$out/none" "$p/bin/vellaro"; listed "$p/bin/vellaro"' \
    0 '$p/bin/vellaro' '' 'removed $p/bin/vellaro'

run_case "nothing is followed through a folder that became a link" \
    'rmdir "$p/share/applications"; file "$out/apps/v.desktop"
     ln -s "$out/apps" "$p/share/applications"; file "$p/bin/vellaro"
     listed "$p/share/applications/v.desktop" "$p/bin/vellaro"' \
    1 '$p/bin/vellaro' '$out/apps/v.desktop
$p/share/applications' '$p/share/applications is a link'

run_case "files already gone: nothing removed, and why" \
    'listed "$p/bin/vellaro"' \
    1 '' '' "remembers only its last install"

run_case "a staged install is removed from the stage only" \
    'file "$stage$p/bin/vellaro"; file "$p/bin/vellaro"; listed "$p/bin/vellaro"' \
    0 '$stage$p/bin/vellaro
$stage$p/share/applications' '$p/bin/vellaro
$p/share/applications' 'removed from $stage$p' staged

[ "$failures" -eq 0 ] || exit 1
echo "uninstall_test: ok"
