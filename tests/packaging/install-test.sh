#!/usr/bin/env bash
# Installs the build into a temporary prefix, as `cmake --install` does for a
# user, and checks what landed there: both programs (their libraries all
# found), the desktop entry and the AppStream metainfo (each passing its
# validator), the icon at every hicolor size and the how-to page.
#   install-test.sh BUILD_DIR APP_ID
set -euo pipefail
build="$1"
app_id="$2"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
for tool in desktop-file-validate appstreamcli identify ldd; do
    command -v "$tool" >/dev/null || fail "$tool is missing (install the packages listed in ./dev)"
done

prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"

for program in zorvani zorvani-cli; do
    [[ -x "$prefix/bin/$program" ]] || fail "bin/$program was not installed"
    if ldd "$prefix/bin/$program" | grep -q "not found"; then
        ldd "$prefix/bin/$program" | grep "not found" >&2
        fail "bin/$program needs libraries that are not found"
    fi
done
"$prefix/bin/zorvani-cli" --help >/dev/null || fail "the installed zorvani-cli does not run"

desktop="$prefix/share/applications/$app_id.desktop"
[[ -f "$desktop" ]] || fail "the desktop entry was not installed"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $desktop"
grep -q '^Exec=zorvani %F$' "$desktop" || fail "the desktop entry does not start zorvani with %F"
grep -q '^MimeType=.*audio/mpeg;.*video/mp4;' "$desktop" || fail "the desktop entry lacks MIME types"

metainfo="$prefix/share/metainfo/$app_id.metainfo.xml"
[[ -f "$metainfo" ]] || fail "the metainfo file was not installed"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects $metainfo"

for size in 16 22 24 32 48 64 128 256; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
    [[ -f "$icon" ]] || fail "no ${size}x${size} icon"
    actual="$(identify -format '%wx%h' "$icon")"
    [[ "$actual" == "${size}x${size}" ]] || fail "the ${size}x${size} icon is $actual"
done

[[ -s "$prefix/share/zorvani/howto.html" ]] || fail "the how-to page was not installed"
echo "installed and valid: $prefix"
