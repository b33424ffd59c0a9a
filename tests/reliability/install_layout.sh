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
    share/man/man1/pixlo.1 share/man/man1/pixlo-launch.1 share/icons/hicolor/scalable/apps/pixlo.svg \
    share/pixlo/pixlo.txt lib/systemd/user/pixlo.service; do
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
for page in pixlo pixlo-launch; do
    man="$root/share/man/man1/$page.1"
    if command -v groff >/dev/null; then
        said=$(groff -man -ww -z "$man" 2>&1) || fail "groff fails on $page.1"
        [ -z "$said" ] || fail "$page.1: $said"
    fi
    for section in OPTIONS ENVIRONMENT FILES "EXIT STATUS"; do
        grep -q "^\.SH $section" "$man" || fail "$page.1 lacks $section"
    done
done
# Every exit status the program has: 128 plus each signal that ends it.
for status in 0 1 2 129 130 143; do
    grep -qE "^\.B .*\<$status\>" "$root/share/man/man1/pixlo.1" || fail "pixlo.1 leaves out exit status $status"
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
if [ "$1" = --directory ]; then printf '%s\n' "$2"; else printf 'pixlo %s\n' "$*"; fi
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

# A directory named on the command line is the program directory: the guide
# goes there, and ~/Pixlo is left alone.
named="$scratch/named"
mkdir -p "$named"
nohome="$scratch/home never made"
out=$(env -u PIXLO_HOME HOME="$nohome" "$root/bin/pixlo-launch" -d "$named")
[ "$out" = "pixlo -d $named" ] || fail "pixlo-launch -d passed '$out'"
cmp -s "$named/pixlo.txt" "$root/share/pixlo/pixlo.txt" || fail "pixlo.txt was not copied into the named directory"
[ ! -e "$nohome" ] || fail "pixlo-launch -d made the default program directory"
rm -f "$named/pixlo.txt"
env -u PIXLO_HOME HOME="$nohome" "$root/bin/pixlo-launch" --directory="$named" >/dev/null
[ -f "$named/pixlo.txt" ] && [ ! -e "$nohome" ] || fail "pixlo-launch --directory=DIR did not use DIR"

# Help and version touch no disk: no program directory is made.
nohome="$scratch/no home"
out=$(env -u PIXLO_HOME HOME="$nohome" "$root/bin/pixlo-launch" --version)
[ "$out" = "pixlo --version" ] && [ ! -e "$nohome" ] || fail "pixlo-launch --version made '$nohome' or passed a directory"

# Without HOME: the passwd entry's home directory.
passwd_home=$(getent passwd "$(id -u)" | cut -d: -f6)
if [ -n "$passwd_home" ] && [ -d "$passwd_home" ]; then
    mkdir -p "$scratch/bin"
    cp "$root/bin/pixlo-launch" "$root/bin/pixlo" "$scratch/bin/"
    mkdir -p "$scratch/share/pixlo" && cp "$root/share/pixlo/pixlo.txt" "$scratch/share/pixlo/"
    existed=no
    [ -d "$passwd_home/Pixlo" ] && existed=yes
    started_in=$(env -u HOME -u PIXLO_HOME "$scratch/bin/pixlo-launch") ||
        fail "pixlo-launch without HOME failed"
    [ "$started_in" = "$(cd "$passwd_home" && pwd)/Pixlo" ] ||
        fail "without HOME started in '$started_in', not in the passwd entry's ~/Pixlo"
    [ $existed = yes ] || rm -rf "$passwd_home/Pixlo"
fi

# A pixlo.txt that is a link to another file is replaced, not written through.
linked="$scratch/linked"
mkdir -p "$linked"
echo "someone else's file" >"$scratch/other.txt"
touch -d '2000-01-01' "$scratch/other.txt"
ln -s "$scratch/other.txt" "$linked/pixlo.txt"
PIXLO_HOME="$linked" "$root/bin/pixlo-launch" >/dev/null
[ "$(cat "$scratch/other.txt")" = "someone else's file" ] || fail "the guide was written through a link"
[ -f "$linked/pixlo.txt" ] && [ ! -L "$linked/pixlo.txt" ] || fail "the linked guide was not replaced"
cmp -s "$linked/pixlo.txt" "$root/share/pixlo/pixlo.txt" || fail "the linked guide was not updated"

rm -rf "$scratch"
echo "install layout: ok"
