#!/bin/sh
# Registers Quillbox's clip files with the desktop for the current user: the shared-mime-info
# package that names the clip file extensions, the desktop entry that opens them with the given
# Quillbox program, and the icons of both. The desktop's databases are refreshed when their tools
# are installed. (`cmake --install` installs the same files under a prefix: cmake/Install.cmake.)
#
#   packaging/install-desktop.sh <path-to-quillbox>
#
# Files go to $XDG_DATA_HOME (default ~/.local/share): mime/packages/quillbox-clips.xml,
# applications/quillbox.desktop and icons/hicolor/<size>/{apps,mimetypes}/*.png. Each is written
# beside its place first and then moved there, so an interrupted run never leaves half a file.
set -eu

if [ $# -ne 1 ] || [ -z "$1" ]; then
    echo "usage: $0 <path-to-quillbox>" >&2
    exit 2
fi

here=$(CDPATH='' cd -- "$(dirname -- "$0")" && pwd)
program_dir=$(CDPATH='' cd -- "$(dirname -- "$1")" && pwd)
program="$program_dir/$(basename -- "$1")"
data=${XDG_DATA_HOME:-$HOME/.local/share}
mime_dir="$data/mime"
apps_dir="$data/applications"
mkdir -p "$mime_dir/packages" "$apps_dir"

# The shared-mime-info package, as it is.
cp -- "$here/quillbox-clips.xml" "$mime_dir/packages/.quillbox-clips.xml.$$"
mv -f -- "$mime_dir/packages/.quillbox-clips.xml.$$" "$mime_dir/packages/quillbox-clips.xml"

# The desktop entry, its Exec naming this program by its full path. The path is one quoted
# argument: inside the quotes \ " ` $ are escaped with a backslash, then every backslash is
# doubled (the entry's string escaping), and a percent sign is written %%.
quoted=$(printf '%s' "$program" | sed -e 's/[\\"`$]/\\&/g' -e 's/\\/\\\\/g' -e 's/%/%%/g')
entry_tmp="$apps_dir/.quillbox.desktop.$$"
while IFS= read -r line || [ -n "$line" ]; do
    case $line in
        "Exec=quillbox "*) printf 'Exec="%s" %s\n' "$quoted" "${line#Exec=quillbox }" ;;
        "Exec=quillbox") printf 'Exec="%s"\n' "$quoted" ;;
        *) printf '%s\n' "$line" ;;
    esac
done < "$here/quillbox.desktop" > "$entry_tmp"
mv -f -- "$entry_tmp" "$apps_dir/quillbox.desktop"

# The icons, as they are.
(CDPATH='' cd -- "$here/icons" && find hicolor -type f -name '*.png') | while IFS= read -r icon; do
    folder="$data/icons/$(dirname -- "$icon")"
    mkdir -p "$folder"
    cp -- "$here/icons/$icon" "$folder/.$(basename -- "$icon").$$"
    mv -f -- "$folder/.$(basename -- "$icon").$$" "$data/icons/$icon"
done

if command -v update-mime-database >/dev/null 2>&1; then
    update-mime-database "$mime_dir" >/dev/null 2>&1 || echo "update-mime-database failed; the clip file types are known after the next login." >&2
fi
if command -v update-desktop-database >/dev/null 2>&1; then
    update-desktop-database -q "$apps_dir" || echo "update-desktop-database failed." >&2
fi
exit 0
