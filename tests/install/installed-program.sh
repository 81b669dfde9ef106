#!/bin/sh
# The installation of a build as a user makes it: `cmake --install <build> --prefix <prefix>`
# into a fresh prefix whose path has a blank and a dollar sign. Then the installed files are where
# a desktop looks for them and its tools accept them, the desktop opens a clip file with the
# installed program, and the installed program starts on an X server and a session bus of its own,
# records a layout copy with its PDF picture through its installed PDF reader, and ends by
# SIGTERM with status 0.
#
#   installed-program.sh <build folder> <quillbox_offer_layout_copy> <source folder>
#
# It runs itself again inside a session bus of its own (dbus-run-session). Waits are bounded
# polls of a condition.
set -eu

if [ -z "${QB_INSTALL_TEST_BUS:-}" ]; then
    QB_INSTALL_TEST_BUS=1 exec dbus-run-session -- sh "$0" "$@"
fi

build=$1
offer=$2
source=$3
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quillbox-install.XXXXXX")
xvfb_pid=
program_pid=
offer_pid=
cleanup() {
    for pid in $offer_pid $program_pid $xvfb_pid; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

# Polls the command (every 0.1 s, at most 60 s) until it succeeds.
await() {
    what=$1
    shift
    tries=0
    until "$@"; do
        tries=$((tries + 1))
        [ "$tries" -lt 600 ] || fail "waited in vain for $what"
        sleep 0.1
    done
}

prefix="$scratch/the \$prefix"
# An install writes its list of files into the build folder, where a user's own installation may
# have left the list that removes it: that one is kept as it was.
manifest="$build/install_manifest.txt"
[ ! -e "$manifest" ] || cp -p "$manifest" "$scratch/manifest.kept"
cmake --install "$build" --prefix "$prefix" > "$scratch/install.log" 2>&1 \
    || { cat "$scratch/install.log"; fail "cmake --install"; }
grep -qF "$prefix/share/applications/quillbox.desktop" "$manifest" || fail "the desktop entry is not in the install's list of files"
if [ -e "$scratch/manifest.kept" ]; then mv -f "$scratch/manifest.kept" "$manifest"; else rm -f "$manifest"; fi

# -- the files, where a desktop looks for them
[ -x "$prefix/bin/quillbox" ] || fail "no program in bin/"
[ -n "$(find "$prefix" -path "$prefix/lib*/quillbox/libquillbox_pdf.so")" ] || fail "no PDF reader in the library folder"
[ ! -e "$prefix/bin/libquillbox_pdf.so" ] || fail "the PDF reader is in bin/"
entry="$prefix/share/applications/quillbox.desktop"
[ -f "$entry" ] || fail "no desktop entry"
grep -qxF "Exec=\"$scratch/the \\\\\$prefix/bin/quillbox\" %F" "$entry" || { cat "$entry"; fail "Exec does not name the installed program"; }
grep -qx "Icon=quillbox" "$entry" || fail "the entry names no icon"
cmp -s "$prefix/share/mime/packages/quillbox-clips.xml" "$source/packaging/quillbox-clips.xml" \
    || fail "the MIME package is not installed as it is"
for size in 16x16 32x32 48x48 128x128 256x256; do
    [ -s "$prefix/share/icons/hicolor/$size/apps/quillbox.png" ] || fail "no $size program icon"
done
for type in field table script script-step custom-function layout-elements value-list themes menu; do
    [ -s "$prefix/share/icons/hicolor/48x48/mimetypes/application-x-quillbox-$type.png" ] || fail "no icon of $type files"
done
# The desktop's own tools accept the files, and the install refreshed their databases.
if command -v desktop-file-validate > /dev/null 2>&1; then
    desktop-file-validate "$entry" || fail "desktop-file-validate refuses the entry"
fi
if command -v update-mime-database > /dev/null 2>&1; then
    grep -q ':application/x-quillbox-script-step:\*\.xmss$' "$prefix/share/mime/globs2" || fail "the MIME database has no *.xmss"
fi
if command -v update-desktop-database > /dev/null 2>&1; then
    grep -q '^application/x-quillbox-script-step=quillbox.desktop;$' "$prefix/share/applications/mimeinfo.cache" \
        || fail "the application database does not open *.xmss with Quillbox"
fi

# -- the desktop opens a clip file with the installed program (GLib's view, as a file manager has it)
home="$scratch/home"
mkdir -p "$home/.local/share" "$home/.config" "$home/.cache" "$home/.local/state" "$home/run"
chmod 700 "$home/run"
export HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" \
    XDG_STATE_HOME="$home/.local/state" XDG_RUNTIME_DIR="$home/run" XDG_DATA_DIRS="$prefix/share:/usr/share" LANG=C.UTF-8
if command -v gio > /dev/null 2>&1; then
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<FMClipboard><Version>60000100</Version><Class>XMSS</Class><Clipboard><fmxmlsnippet type="FMObjectList"><Step enable="True" id="89" name="# (comment)"><Text>hello</Text></Step></fmxmlsnippet></Clipboard></FMClipboard>\n' \
        > "$scratch/Hello.xmss"
    gio info -a standard::content-type "$scratch/Hello.xmss" | grep -q 'application/x-quillbox-script-step' \
        || fail "the desktop does not know a .xmss file"
    gio mime application/x-quillbox-script-step | grep -q '^Default application .*quillbox\.desktop' \
        || { gio mime application/x-quillbox-script-step; fail "Quillbox is not the default application of .xmss files"; }
fi

# -- the installed program, on an X server of its own
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3> "$scratch/display" > "$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
await "the X server" test -s "$scratch/display"
export DISPLAY=":$(head -n 1 "$scratch/display")" QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY QT_SCALE_FACTOR 2>/dev/null || true

"$prefix/bin/quillbox" > "$scratch/program.log" 2>&1 &
program_pid=$!
program_running() {
    kill -0 "$program_pid" 2>/dev/null || { cat "$scratch/program.log"; fail "the installed program ended"; }
}
on_the_bus() {
    program_running
    dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
        string:org.orvenna.Quillbox6 2>/dev/null | grep -q 'boolean true'
}
await "the program on the session bus" on_the_bus

printf '%s\n' '<fmxmlsnippet type="LayoutObjectList"><Layout enclosingRectTop="0" enclosingRectLeft="0" enclosingRectBottom="100" enclosingRectRight="200"><Object type="Text" key="1" name="total"><Bounds top="0" left="0" bottom="100" right="200"/><TextObj><Data>Total</Data></TextObj></Object></Layout></fmxmlsnippet>' \
    > "$scratch/layout.xml"
"$offer" "$scratch/layout.xml" > "$scratch/offer.log" 2>&1 &
offer_pid=$!
await "the layout copy on the clipboard" grep -q offered "$scratch/offer.log"
history="$XDG_DATA_HOME/Orvenna/Quillbox 6/QuillboxClipDB"
recorded_with_picture() {
    program_running
    ! grep -q "PDF previews are off" "$scratch/program.log" || { cat "$scratch/program.log"; fail "the PDF reader was not found"; }
    [ "$(sqlite3 -readonly "$history" "SELECT count(*) FROM cliphistory WHERE length(preview) > 0" 2>/dev/null)" = 1 ]
}
await "the layout copy recorded with its picture" recorded_with_picture
grep -F "/quillbox/libquillbox_pdf.so" "/proc/$program_pid/maps" | grep -qF "$prefix/lib" \
    || fail "the program has not loaded the installed PDF reader"

kill -TERM "$program_pid"
status=0
wait "$program_pid" || status=$?
program_pid=
[ "$status" -eq 0 ] || { cat "$scratch/program.log"; fail "the program ended with status $status on SIGTERM"; }
echo "The installed program starts, opens clip files, and draws layout previews with its installed PDF reader."
