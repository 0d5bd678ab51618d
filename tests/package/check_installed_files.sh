#!/usr/bin/env bash
# Checks the files that the install rules put in place: the desktop entry (desktop-file-validate), the
# AppStream metainfo with the tree around it (appstreamcli, no network), the icons (each PNG the size
# its folder says), the man page (as lintian reads it), and the doc folder. No error and no warning
# may remain; hints and infos are printed.
#   check_installed_files.sh --build BUILD   installs BUILD into a staging folder under /usr and checks it
#   check_installed_files.sh --root ROOT     checks a tree: / for the installed package
# Exits 77 (a skip for CTest) when desktop-file-validate or appstreamcli is missing:
# scripts/setup-packaging installs them.
set -euo pipefail

for tool in desktop-file-validate appstreamcli man; do
    command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/setup-packaging" >&2; exit 77; }
done

case "${1:-}" in
--build)
    stage=$(mktemp -d)
    trap 'rm -rf "$stage"' EXIT
    DESTDIR=$stage cmake --install "$2" --prefix /usr >/dev/null
    tree=$stage
    ;;
--root) tree=${2%/} ;;
*)
    echo "usage: $0 --build BUILD | --root ROOT" >&2
    exit 2
    ;;
esac

id=org.ostrevane.Ostrevane
share=$tree/usr/share
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

expected=(
    "$tree/usr/bin/ostrevane"
    "$share/applications/$id.desktop"
    "$share/metainfo/$id.metainfo.xml"
    "$share/icons/hicolor/scalable/apps/$id.svg"
    "$share/man/man1/ostrevane.1.gz"
    "$share/doc/ostrevane/copyright"
    "$share/doc/ostrevane/changelog.gz"
    "$share/doc/ostrevane/examples/student.txt"
)
for size in 16 22 24 32 48 64 128 256; do
    expected+=("$share/icons/hicolor/${size}x${size}/apps/$id.png")
done
for file in "${expected[@]}"; do
    [ -f "$file" ] || fail "not installed: ${file#"$tree"}"
done
[ -x "$tree/usr/bin/ostrevane" ] || fail "/usr/bin/ostrevane is not executable"

echo "== desktop-file-validate"
report=$(desktop-file-validate "$share/applications/$id.desktop" 2>&1) || fail "desktop-file-validate failed"
[ -z "$report" ] || echo "$report"
! grep -qiE '(error|warning):' <<<"$report" || fail "the desktop entry has errors or warnings"
grep -qx "Icon=$id" "$share/applications/$id.desktop" || fail "the desktop entry's icon is not $id"

echo "== appstreamcli validate --no-net"
# Without --strict: errors and warnings fail it, infos do not (their tags differ between versions).
appstreamcli validate --no-net --explain "$share/metainfo/$id.metainfo.xml" ||
    fail "the metainfo has errors or warnings"
# The tree as a whole (metainfo, desktop entry, icons), unless it is the system's, which holds every
# other package's metainfo too.
if [ -n "$tree" ]; then
    appstreamcli validate-tree --no-net --explain "$tree" || fail "the tree has AppStream errors or warnings"
fi

echo "== icons"
for size in 16 22 24 32 48 64 128 256; do
    png=$share/icons/hicolor/${size}x${size}/apps/$id.png
    [ -f "$png" ] || continue
    # A PNG's width and height are the two big-endian words after its IHDR tag, at byte 16.
    read -r width height < <(od -An -tu1 -j16 -N8 "$png" |
        awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }')
    [ "$width x $height" = "$size x $size" ] || fail "$png is $width x $height"
done
grep -q '<svg' "$share/icons/hicolor/scalable/apps/$id.svg" || fail "the scalable icon is no SVG"

echo "== man page"
# lintian's own reading: any warning from groff is a fault.
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$share/man/man1/ostrevane.1.gz" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "the man page has warnings: $warnings"
page=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$share/man/man1/ostrevane.1.gz" 2>/dev/null)
for text in "ostrevane [LIST]" "--help" "--version" "EXIT STATUS" "student.txt"; do
    grep -qF -- "$text" <<<"$page" || fail "the man page does not mention $text"
done
gzip -lv "$share/man/man1/ostrevane.1.gz" >/dev/null || fail "the man page is no gzip file"

if ((failures)); then
    echo "installed files: $failures failed"
    exit 1
fi
echo "installed files: all checks passed"
