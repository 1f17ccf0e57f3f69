#!/usr/bin/env bash
# A nested session is sealed from the host: a D-Bus service the host offers
# (a service folder named through XDG_DATA_DIRS, as an installed notification
# daemon's is) cannot be activated on its bus, and a process started in the
# session that leaves its parent is ended with the session.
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

inside() {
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
    bash "$test_session" bash -c inside 2>"$fixture/session.log"
status=$?

alive() { [ -s "$1" ] && kill -0 "$(cat "$1")" 2>/dev/null; }
exits_with_command_status() { [ $status -eq 3 ]; }
host_service_not_started() { [ ! -e "$fixture/host-service.pid" ]; }
activation_refused() { grep -q 'ServiceUnknown' "$fixture/activation.log"; }
orphan_ended() { [ -s "$fixture/orphan.pid" ] && ! alive "$fixture/orphan.pid"; }
leftover_reported() { grep -q 'left behind' "$fixture/session.log"; }

check "the session exits with its command's status" exits_with_command_status
check "the host's service is not activated" host_service_not_started
check "activating it is refused as unknown" activation_refused
check "a detached process of the session is ended with it" orphan_ended
check "the session says what it ended" leftover_reported

# Whatever the old behaviour left, ended by its id.
for pidfile in "$fixture/host-service.pid" "$fixture/orphan.pid"; do
    alive "$pidfile" && kill "$(cat "$pidfile")"
done
[ $failures -eq 0 ] || { sed 's/^/  | /' "$fixture/session.log" "$fixture/activation.log"; exit 1; }
