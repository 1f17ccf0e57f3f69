#!/usr/bin/env bash
# The README's commands as a newcomer types them: every script it runs is
# there and runs, every option it names the program takes, a bootstrap
# group it names exists, and what it says of the PATH after an install into
# ~/.local holds on Debian. Argument: the vellaro binary.
set -euo pipefail
vellaro=$1
source_dir=$(cd "$(dirname "$0")/../../.." && pwd)
readme=$source_dir/README.md
failures=0
fail() {
    echo "readme_test: $*" >&2
    failures=$((failures + 1))
}

# The command lines: the README's indented blocks.
commands=$(sed -n 's/^    \([^ |].*\)$/\1/p' "$readme")
[ -n "$commands" ] || fail "no commands found in the README"

while read -r first second third _; do
    [ "$first" = bash ] && { first=$second; second=$third; }
    case $first in
    scripts/* | .ci/*)
        [ -f "$source_dir/$first" ] || fail "$first, which the README runs, does not exist"
        [ "$first" = scripts/bootstrap ] || [[ "$first" == .ci/* ]] ||
            [ -x "$source_dir/$first" ] || fail "$first is not executable as the README runs it"
        if [ "$first" = scripts/bootstrap ] && [ -n "$second" ]; then
            grep -qE "^    $second\) packages" "$source_dir/scripts/bootstrap" ||
                fail "scripts/bootstrap has no group $second"
        fi
        ;;
    esac
done <<<"$commands"

# Every option the README names, in its blocks and its table of options.
usage=$("$vellaro" --help)
options=$( (grep -oE '^    vellaro --[a-z-]+' "$readme" | sed 's/^ *vellaro //'
    grep -oE '^\| `--[a-z-]+' "$readme" | sed 's/^| `//') | sort -u)
[ -n "$options" ] || fail "no options found in the README"
for option in $options; do
    grep -qE "^  (-[a-z], )?$option( |$)" <<<"$usage" || fail "vellaro --help lists no $option"
    if [ "$option" != --spike-capture ] && [ "$option" != --spike-match ]; then
        # Known options are never the usage error (64), display or not.
        # Without any display it ends at once.
        status=0
        env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 30 "$vellaro" "$option" \
            >/dev/null 2>&1 || status=$?
        [ "$status" -ne 64 ] || fail "vellaro $option is refused as unknown"
    fi
done

# ~/.local/bin on the PATH at the next login, as the README says.
if grep -qsx 'ID=debian' /etc/os-release && [ -f /etc/skel/.profile ]; then
    grep -qF '$HOME/.local/bin' /etc/skel/.profile ||
        fail "Debian's ~/.profile does not add ~/.local/bin to the PATH"
fi

[ "$failures" -eq 0 ] || exit 1
echo "readme_test: ok"
