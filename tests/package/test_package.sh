#!/usr/bin/env bash
# The Debian package from end to end: builds it (scripts/package), checks it with lintian (no error;
# the warnings left are listed), installs it with apt-get, checks the installed files and command line,
# drives the installed /usr/bin/ostrevane on a class list given as its argument under Xvfb, and removes
# the package again, also when a step fails. Installs and removes system packages: run it as root, as
# CI does, on a machine where ostrevane is not installed.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
here=$root/tests/package

[ "$(id -u)" = 0 ] || { echo "test_package.sh installs a package: run it as root" >&2; exit 1; }
installed() { dpkg-query -W -f='${Status}' ostrevane 2>/dev/null | grep -q 'install ok installed'; }
if installed; then
    echo "ostrevane is installed already; remove it first: apt-get remove -y ostrevane" >&2
    exit 1
fi

passed=0
step=""
begin() {
    step=$1
    echo "== $step"
}
done_() { passed=$((passed + 1)); }
finish() {
    local status=$?
    trap - EXIT
    if installed; then
        DEBIAN_FRONTEND=noninteractive apt-get remove -y ostrevane >/dev/null || status=1
    fi
    if [ "$status" = 0 ]; then
        echo "package: $passed passed, 0 failed"
    else
        echo "failed at: $step"
        echo "package: $passed passed, 1 failed"
    fi
    exit "$status"
}
trap finish EXIT
# Killed or interrupted, the package still comes off: the EXIT trap runs on exit.
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'echo "FAILED: $BASH_COMMAND" >&2' ERR

begin "build the package"
"$root/scripts/package"
debs=("$root"/dist/ostrevane_*.deb)
[ "${#debs[@]}" = 1 ] && [ -f "${debs[0]}" ]
deb=${debs[0]}
done_

begin "control fields"
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = ostrevane ]
[ "$(field Section)" = education ]
version=$(field Version)
# dpkg-shlibdeps ran: the Qt libraries are named with the versions the program needs.
grep -q 'libqt6widgets6 (>= ' <<<"$(field Depends)"
grep -q 'qt6-qpa-plugins' <<<"$(field Depends)"
grep -q 'fonts-wqy-zenhei' <<<"$(field Recommends)"
done_

begin "package contents"
contents=$(mktemp -d)
dpkg-deb --extract "$deb" "$contents"
"$here/check_installed_files.sh" --root "$contents"
rm -rf "$contents"
done_

begin "lintian"
# Root is how CI runs; lintian only advises against it.
report=$(lintian --fail-on error --display-info "$deb" 2>&1) || { echo "$report"; false; }
report=$(grep -v 'running with root privileges' <<<"$report" || true)
if [ -n "$report" ]; then
    echo "lintian left (no error):"
    echo "$report"
else
    echo "lintian: nothing to report"
fi
done_

begin "install with apt-get"
DEBIAN_FRONTEND=noninteractive apt-get install -y "$deb"
installed
[ -x /usr/bin/ostrevane ]
done_

begin "installed files"
"$here/check_installed_files.sh" --root /
[ "$(man -w ostrevane)" = /usr/share/man/man1/ostrevane.1.gz ]
done_

begin "command line"
# As in a terminal with no display: help and version must not need one.
headless=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
[ "$("${headless[@]}" /usr/bin/ostrevane --version)" = "ostrevane $version" ]
help=$("${headless[@]}" /usr/bin/ostrevane --help)
grep -q '^用法：ostrevane \[名单\]' <<<"$help"
# A wrong argument may be told once Qt has taken its own options (-platform, -style…), so with a display.
status=0
QT_QPA_PLATFORM=offscreen /usr/bin/ostrevane --no-such-option 2>/dev/null || status=$?
[ "$status" = 2 ]
done_

begin "the installed program on a class list given as its argument"
QT_QPA_PLATFORM=xcb dbus-run-session -- /usr/bin/python3 -W ignore::DeprecationWarning \
    "$here/test_installed.py" /usr/bin/ostrevane
done_

begin "remove with apt-get"
DEBIAN_FRONTEND=noninteractive apt-get remove -y ostrevane
if installed; then false; fi
[ ! -e /usr/bin/ostrevane ]
[ ! -e /usr/share/applications/org.ostrevane.Ostrevane.desktop ]
done_
