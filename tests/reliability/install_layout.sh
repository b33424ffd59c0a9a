#!/usr/bin/env bash
# Installs the build in $1 under the scratch directory $2 (DESTDIR-style, as a
# package build does) and checks what a user of the desktop menu gets.
set -euo pipefail
build="$1"
scratch="$2"
rm -rf "$scratch"
mkdir -p "$scratch"
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

prefix=/usr
DESTDIR="$scratch/root" cmake --install "$build" --prefix "$prefix" >/dev/null
root="$scratch/root$prefix"

metainfo=share/metainfo/io.github.pixlo.pixlo.metainfo.xml
for f in bin/pixlo bin/pixlo-cli bin/pixlo-launch share/applications/pixlo.desktop "$metainfo" \
    share/man/man1/pixlo.1 share/icons/hicolor/scalable/apps/pixlo.svg share/pixlo/pixlo.txt \
    lib/systemd/user/pixlo.service; do
    [ -s "$root/$f" ] || fail "$f is not installed"
done
[ -x "$root/bin/pixlo" ] && [ -x "$root/bin/pixlo-cli" ] && [ -x "$root/bin/pixlo-launch" ] || fail "bin/ holds a file that cannot run"
grep -q '<svg' "$root/share/icons/hicolor/scalable/apps/pixlo.svg" || fail "the icon is no SVG"
# The lamps and bulbs are drawn by Qt SVG: linked, so packaging tools see it.
readelf -d "$root/bin/pixlo" | grep -q 'NEEDED.*libQt6Svg' || fail "pixlo does not link Qt SVG"

desktop="$root/share/applications/pixlo.desktop"
[ "$(head -n 1 "$desktop")" = "[Desktop Entry]" ] || fail "the desktop entry lacks its group header"
for key in 'Type=Application' 'Name=Pixlo' 'Exec=pixlo-launch' 'Icon=pixlo' 'Terminal=false' \
    'Categories=AudioVideo;Video;'; do
    grep -qxF "$key" "$desktop" || fail "the desktop entry lacks $key"
done
# Not even a hint from the validators; each check runs where its tool is.
if command -v desktop-file-validate >/dev/null; then
    said=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate rejects the entry: $said"
    [ -z "$said" ] || fail "desktop-file-validate: $said"
fi
grep -qF '<launchable type="desktop-id">pixlo.desktop</launchable>' "$root/$metainfo" ||
    fail "the metainfo does not launch the desktop entry"
if command -v appstreamcli >/dev/null; then
    said=$(appstreamcli validate --no-net --pedantic "$root/$metainfo" 2>&1) ||
        fail "appstreamcli rejects the metainfo: $said"
    ! grep -q '^[EWIP]:' <<<"$said" || fail "appstreamcli: $said"
fi
if command -v groff >/dev/null; then
    said=$(groff -man -ww -z "$root/share/man/man1/pixlo.1" 2>&1) || fail "groff fails on the man page"
    [ -z "$said" ] || fail "the man page: $said"
fi
for section in OPTIONS ENVIRONMENT FILES; do
    grep -q "^\.SH $section" "$root/share/man/man1/pixlo.1" || fail "the man page lacks $section"
done

# The user service runs the automatic run with no display, ended by SIGTERM.
unit="$root/lib/systemd/user/pixlo.service"
for key in 'Type=simple' "ExecStart=$prefix/bin/pixlo-cli run" 'KillSignal=SIGTERM' \
    'Restart=on-failure' 'WantedBy=default.target'; do
    grep -qxF "$key" "$unit" || fail "pixlo.service lacks $key"
done
if command -v systemd-analyze >/dev/null; then
    # Checked as it names the program installed here rather than under $prefix.
    sed "s#^ExecStart=$prefix/bin/#ExecStart=$root/bin/#" "$unit" >"$scratch/pixlo.service"
    said=$(systemd-analyze verify --man=no "$scratch/pixlo.service" 2>&1) ||
        fail "systemd-analyze rejects pixlo.service: $said"
fi

# The launcher, with a stand-in for the program that reports the program
# directory it is given.
cat >"$root/bin/pixlo" <<'STUB'
#!/bin/sh
[ "$1" = --directory ] && printf '%s\n' "$2"
STUB
home="$scratch/home with blank"
started_in=$(env -u PIXLO_HOME HOME="$home" "$root/bin/pixlo-launch")
[ "$started_in" = "$home/Pixlo" ] || fail "started in '$started_in', not in ~/Pixlo"
cmp -s "$home/Pixlo/pixlo.txt" "$root/share/pixlo/pixlo.txt" || fail "pixlo.txt was not copied"

# PIXLO_HOME wins; a user's newer copy of the guide is left alone, an older one updated.
own="$scratch/own"
mkdir -p "$own"
echo "my notes" >"$own/pixlo.txt"
touch -d '+1 hour' "$own/pixlo.txt"
started_in=$(PIXLO_HOME="$own" "$root/bin/pixlo-launch")
[ "$started_in" = "$own" ] || fail "started in '$started_in', not in \$PIXLO_HOME"
[ "$(cat "$own/pixlo.txt")" = "my notes" ] || fail "a newer pixlo.txt was replaced"
touch -d '2000-01-01' "$own/pixlo.txt"
PIXLO_HOME="$own" "$root/bin/pixlo-launch" >/dev/null
cmp -s "$own/pixlo.txt" "$root/share/pixlo/pixlo.txt" || fail "an older pixlo.txt was kept"

rm -rf "$scratch"
echo "install layout: ok"
