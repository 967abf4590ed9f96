#!/bin/sh
# Every font family the window's tests choose by name is installed, and by a
# package that `make deps` installs: on a fresh machine the tests would
# otherwise see whatever font stands in for a missing one.
#   check_test_fonts.sh SOURCE_DIR
set -u
root=$1
status=0
packages=" $(make -s -C "$root" --no-print-directory --eval 'print-packages: ; @echo $(PACKAGES)' print-packages) "
families=$(grep -ohE '"(DejaVu|Liberation) (Sans|Serif|Mono)"' "$root"/tests/*.cpp "$root"/tests/*.h | tr -d '"' | sort -u)
[ -n "$families" ] || { echo "no font family named in the tests"; exit 1; }
IFS='
'
# The tests choose the faces upright and slanted, thin and bold: each style
# must come from its own file of the family, not be made up by slanting.
for family in $families; do
    for style in regular italic bold; do
        found=$(fc-match -f '%{family[0]}|%{slant}|%{weight}|%{file}' "$family:$style")
        if [ "${found%%|*}" != "$family" ]; then
            echo "\"$family\" is not installed (it would be drawn in ${found%%|*})"
            status=1
            continue
        fi
        rest=${found#*|}
        slant=${rest%%|*}
        rest=${rest#*|}
        weight=${rest%%|*}
        case "$style" in
        italic) [ "$slant" -gt 0 ] || { echo "\"$family\" has no italic face"; status=1; continue; } ;;
        bold) [ "$weight" -ge 180 ] || { echo "\"$family\" has no bold face"; status=1; continue; } ;;
        esac
        package=$(dpkg -S "$(readlink -f "${rest#*|}")" 2>/dev/null | cut -d: -f1)
        case "$packages" in
        *" $package "*) ;;
        *) echo "\"$family\" $style comes from ${package:-no package}, which the Makefile's PACKAGES do not name"; status=1 ;;
        esac
    done
done
exit $status
