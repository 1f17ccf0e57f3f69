#!/usr/bin/env bash
# A nested session is sealed from the host: a D-Bus service the host offers
# (a service folder named through XDG_DATA_DIRS, as an installed notification
# daemon's is) cannot be activated on its bus, a process started in the
# session that leaves its parent is ended with the session, and neither the
# host's fonts nor its scale and theme reach a program in the session or a
# unit test (tests/support/isolated).
# Usage: sealed_test.sh PATH/TO/test-session
set -u
test_session=$1
fixture=$(mktemp -d "${TMPDIR:-/tmp}/vellaro-sealed.XXXXXX")
trap 'rm -rf "$fixture"' EXIT
source "$(dirname "$0")/check.sh"

# The host's service: when started it leaves a detached process behind, as a
# notification daemon does, and says so.
mkdir -p "$fixture/share/dbus-1/services"
cat >"$fixture/host-service" <<SH
#!/bin/sh
setsid sleep 300 </dev/null >/dev/null 2>&1 &
echo \$! >"$fixture/host-service.pid"
SH
chmod +x "$fixture/host-service"
cat >"$fixture/share/dbus-1/services/org.vellaro.SealedTest.HostService.service" <<INI
[D-BUS Service]
Name=org.vellaro.SealedTest.HostService
Exec=$fixture/host-service
INI

# The host's look: fonts of its own in ~/.local/share/fonts and in a system
# folder (a stand-in for /usr/local/share/fonts, which a test must not
# write), a fontconfig file that makes one of them sans-serif, and a scale
# and theme exported by the desktop.
planted=/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf
mkdir -p "$fixture/home/.local/share/fonts" "$fixture/local-fonts"
cp "$planted" "$fixture/home/.local/share/fonts/HostFont.ttf"
cp "$planted" "$fixture/local-fonts/HostFont.ttf"
cat >"$fixture/host-fonts.conf" <<XML
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <dir>$fixture/local-fonts</dir>
  <dir>$fixture/home/.local/share/fonts</dir>
  <cachedir>$fixture/font-cache</cachedir>
  <alias binding="strong"><family>sans-serif</family><prefer><family>DejaVu Serif</family></prefer></alias>
</fontconfig>
XML
host_look() {
    HOME="$fixture/home" XDG_DATA_HOME="$fixture/home/.local/share" \
        FONTCONFIG_FILE="$fixture/host-fonts.conf" QT_SCALE_FACTOR=1.5 QT_FONT_DPI=144 \
        QT_QPA_PLATFORMTHEME=gtk3 QT_STYLE_OVERRIDE=fusion GTK_THEME=Adwaita:dark "$@"
}
# What a program sees: the sans-serif font, every font file it can use, and
# the variables that change Qt's look.
report_look() {
    fc-match -f '%{file}\n' sans-serif
    fc-list -f '%{file}\n'
    env | grep -E '^(QT_SCALE_FACTOR|QT_FONT_DPI|QT_QPA_PLATFORMTHEME|QT_STYLE_OVERRIDE|GTK_THEME)='
    true
}
export -f report_look
host_look bash -c report_look >"$fixture/host.look"
host_look bash "$(dirname "$0")/../support/isolated" bash -c report_look >"$fixture/unit.look"

inside() {
    report_look >"$fixture/session.look"
    dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
        org.freedesktop.DBus.StartServiceByName string:org.vellaro.SealedTest.HostService uint32:0 \
        >"$fixture/activation.log" 2>&1
    setsid sleep 300 </dev/null >/dev/null 2>&1 &
    echo $! >"$fixture/orphan.pid"
    exit 3
}
export -f inside
export fixture
XDG_DATA_DIRS="$fixture/share:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}" \
    host_look bash "$test_session" bash -c inside 2>"$fixture/session.log"
status=$?

alive() { [ -s "$1" ] && kill -0 "$(cat "$1")" 2>/dev/null; }
exits_with_command_status() { [ $status -eq 3 ]; }
host_service_not_started() { [ ! -e "$fixture/host-service.pid" ]; }
activation_refused() { grep -q 'ServiceUnknown' "$fixture/activation.log"; }
orphan_ended() { [ -s "$fixture/orphan.pid" ] && ! alive "$fixture/orphan.pid"; }
leftover_reported() { grep -q 'left behind' "$fixture/session.log"; }

host_answers_planted_font() { head -n 1 "$fixture/host.look" | grep -q "^$fixture/"; }
# LOOK names only fonts of the session's own set, sans-serif DejaVu Sans, and
# none of the host's look variables.
sealed_look() {
    [[ "$(head -n 1 "$1")" == */DejaVuSans.ttf ]] &&
        ! grep -q "$fixture/" "$1" && ! grep -q '^[A-Z_]*=' "$1"
}

check "the session exits with its command's status" exits_with_command_status
check "the host's planted font is its sans-serif (the fixture holds)" host_answers_planted_font
check "a program in the session sees none of the host's fonts, scale or theme" \
    sealed_look "$fixture/session.look"
check "a unit test sees none of the host's fonts, scale or theme" sealed_look "$fixture/unit.look"
check "the host's service is not activated" host_service_not_started
check "activating it is refused as unknown" activation_refused
check "a detached process of the session is ended with it" orphan_ended
check "the session says what it ended" leftover_reported

# Whatever the old behaviour left, ended by its id.
for pidfile in "$fixture/host-service.pid" "$fixture/orphan.pid"; do
    alive "$pidfile" && kill "$(cat "$pidfile")"
done
[ $failures -eq 0 ] || {
    sed 's/^/  | /' "$fixture/session.log" "$fixture/activation.log" "$fixture"/*.look
    exit 1
}
