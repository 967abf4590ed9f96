#!/usr/bin/env bash
# Writes a Windows icon file (.ico) that holds the given PNG pictures as they
# are; Windows (Vista and later) reads PNG-compressed icon images.
#
#   windows/make-icon.sh OUT.ico PICTURE.png...
set -euo pipefail
out=$1
shift

# A number as `bytes` little-endian bytes, in printf's escape form.
le() {
    local value=$1 bytes=$2 text=""
    for ((i = 0; i < bytes; i++)); do
        text+=$(printf '\\x%02x' $(((value >> (8 * i)) & 0xff)))
    done
    printf '%s' "$text"
}

# A PNG's width or height, from its header chunk (big-endian at byte 16 or 20).
png_size() {
    od -An -tu1 -j "$2" -N4 "$1" | awk '{print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4}'
}

count=$#
offset=$((6 + 16 * count))
{
    printf "$(le 0 2)$(le 1 2)$(le "$count" 2)"
    for png in "$@"; do
        width=$(png_size "$png" 16)
        height=$(png_size "$png" 20)
        size=$(stat -c %s "$png")
        # 256 and more is written as 0.
        printf "$(le $((width % 256)) 1)$(le $((height % 256)) 1)$(le 0 1)$(le 0 1)$(le 1 2)$(le 32 2)$(le "$size" 4)$(le "$offset" 4)"
        offset=$((offset + size))
    done
    cat "$@"
} >"$out.tmp"
mv "$out.tmp" "$out"
