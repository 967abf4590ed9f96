#!/bin/bash
# hashwerte against GNU coreutils: for each case of the table, hashwerte and
# md5sum (sha256sum, sha512sum) are run on the same files with the same
# options, over names no script expects (newline, CR, backslash, bytes that
# are not UTF-8, a leading "-", blanks at the ends), an empty file, a FIFO, a
# folder, a missing name, a file that cannot be read and a sparse file past
# 4 GiB. Standard output, standard error (but for the program's name) and the
# exit code must be the same.
#
# Usage: check_hashwerte.sh HASHWERTE
set -u
export LC_ALL=C
hashwerte=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

mkdir tree && cd tree || exit 1
printf 'one\n' > plain.txt
printf 'two' > $'new\nline'
printf 'three' > $'carriage\rreturn'
printf 'four' > 'back\slash'
printf 'five' > $'not\xffutf8'
printf 'six' > '-dash'
printf 'seven' > ' lead'
printf 'eight' > 'trail '
printf 'nine' > "it's"
: > empty
mkdir folder folder/sub folder/.hidden
printf 'a' > folder/z; printf 'b' > folder/sub/y; printf 'c' > folder/.hidden/x
mkfifo fifo
printf 'secret' > locked; chmod 000 locked
names=(plain.txt $'new\nline' $'carriage\rreturn' 'back\slash' $'not\xffutf8' -dash ' lead' 'trail ' "it's" empty)
# Root reads a file of no rights: there both programs run the unreadable
# case as nobody, who may read the rest of the tree.
as_reader=()
if [ "$(id -u)" = 0 ]; then
    chmod 755 "$work" "$work/tree"
    chmod 755 "$hashwerte" 2>/dev/null
    as_reader=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi

failures=0
cases=0

# compare TOOL -- ARGS...: TOOL ARGS against hashwerte -a ALGORITHM ARGS,
# with standard input from $INPUT (default /dev/null), both run through the
# command $AS (none by default).
compare() {
    local tool=$1; shift
    local algorithm=${tool%sum}
    local input=${INPUT:-/dev/null}
    local as=(${AS:-})
    ((cases++))
    "${as[@]}" "$tool" "$@" < "$input" > "$work/peer.out" 2> "$work/peer.err"; local peer=$?
    "${as[@]}" "$hashwerte" -a "$algorithm" "$@" < "$input" > "$work/ours.out" 2> "$work/ours.err"; local ours=$?
    sed -i "s/^$tool: /hashwerte: /; s/^Try '$tool --help'/Try 'hashwerte --help'/" "$work/peer.err"
    if [ $peer != $ours ] || ! cmp -s "$work/peer.out" "$work/ours.out" || ! cmp -s "$work/peer.err" "$work/ours.err"; then
        ((failures++))
        echo "FAIL: $tool $(printf '%q ' "$@") (exit $peer, hashwerte $ours)"
        diff <(od -c "$work/peer.out") <(od -c "$work/ours.out") | head -20
        diff "$work/peer.err" "$work/ours.err" | head -20
    fi
}

# The same, with a writer on the FIFO for each of the two runs.
compare_fifo() {
    local tool=$1; shift
    ((cases++))
    (printf 'through the pipe' > fifo) & "$tool" "$@" > "$work/peer.out" 2> "$work/peer.err" < /dev/null; local peer=$?
    wait
    (printf 'through the pipe' > fifo) & "$hashwerte" -a "${tool%sum}" "$@" > "$work/ours.out" 2> "$work/ours.err" < /dev/null; local ours=$?
    wait
    sed -i "s/^$tool: /hashwerte: /" "$work/peer.err"
    if [ $peer != $ours ] || ! cmp -s "$work/peer.out" "$work/ours.out" || ! cmp -s "$work/peer.err" "$work/ours.err"; then
        ((failures++))
        echo "FAIL (fifo): $tool $*"
    fi
}

for tool in md5sum sha256sum sha512sum; do
    for options in "" "-b" "-t" "--tag" "-z" "--tag -z" "-b -z" "--binary --text" "-t --tag"; do
        # shellcheck disable=SC2086
        compare $tool $options -- "${names[@]}"
    done
    compare $tool -- folder missing plain.txt "" folder/z/nothing
    AS="${as_reader[*]}" compare $tool -- plain.txt locked empty
    "$tool" -- plain.txt locked 2>/dev/null > "$work/locked.$tool"; chmod 644 locked
    "$tool" -- plain.txt locked > "$work/locked.$tool"; chmod 000 locked
    AS="${as_reader[*]}" compare $tool -c "$work/locked.$tool"
    compare_fifo $tool plain.txt fifo empty
    INPUT=plain.txt compare $tool
    INPUT=plain.txt compare $tool -
    INPUT=plain.txt compare $tool --tag empty - -
    INPUT=plain.txt compare $tool -z -

    # Checking the files tool wrote, with every report option.
    "$tool" -- "${names[@]}" > "$work/list.$tool"
    "$tool" --tag -- "${names[@]}" > "$work/tags.$tool"
    { "$tool" -- "${names[@]}" 2>/dev/null
      printf 'not a checksum line\n\n# a comment\n'
      "$tool" -- plain.txt | sed 's/^./0/'
      "$tool" -- empty | sed 's/  empty$/  missing/'
      "$tool" -- empty | sed 's/  empty$/  folder/'
      "$tool" -- empty | sed 's/  empty$/ *empty/'
      printf '%s\n' "$($tool -- plain.txt | cut -c1-10)  cut"
      "$tool" -- "it's" | sed 's/$/\r/'
    } > "$work/mixed.$tool"
    printf 'nothing here\n' > "$work/junk.$tool"
    "$tool" -- empty | sed 's/  empty$/  missing/' > "$work/missing.$tool"
    for options in "" --quiet --status --strict -w "-w --strict" --ignore-missing "--status --quiet" "--quiet -w" "--warn --status"; do
        # shellcheck disable=SC2086
        compare $tool -c $options "$work/list.$tool"
        # shellcheck disable=SC2086
        compare $tool -c $options "$work/mixed.$tool"
        # shellcheck disable=SC2086
        compare $tool --check $options "$work/tags.$tool" "$work/junk.$tool" "$work/nosuch.$tool" "$work/missing.$tool"
    done
    INPUT="$work/list.$tool" compare $tool -c
    INPUT="$work/mixed.$tool" compare $tool -c -w -
    compare $tool -c folder
    # The ones md5sum refuses.
    for options in "-c --tag" "-c -b" "-c -t" "-c -z" "--tag -t" "--quiet" "--status" "--warn" "--strict" \
                   "--ignore-missing" "-x" "--nosuch" "--s" "--tag=1" "--che=x" "-c --tag -z" "--strict --quiet"; do
        # shellcheck disable=SC2086
        compare $tool $options plain.txt
    done
done

# The other tools' forms, read by the one reader: the BSD lines of
# sha256sum --tag and the NUL-ended lines of sha512sum -z, each algorithm
# taken from its lines when none is named.
((cases++))
sha256sum --tag -- "${names[@]}" > "$work/tag.sha256"
sha256sum -c "$work/tag.sha256" > "$work/peer.out"
"$hashwerte" -c "$work/tag.sha256" > "$work/ours.out" || { ((failures++)); echo "FAIL: -c of sha256sum --tag"; }
cmp -s "$work/peer.out" "$work/ours.out" || { ((failures++)); echo "FAIL: -c of sha256sum --tag differs"; }
((cases++))
sha512sum -z -- plain.txt empty 'back\slash' > "$work/zero.sha512"
printf 'plain.txt: OK\nempty: OK\nback\\slash: OK\n' > "$work/expected"
"$hashwerte" -c "$work/zero.sha512" > "$work/ours.out" && cmp -s "$work/expected" "$work/ours.out" ||
    { ((failures++)); echo "FAIL: -c of sha512sum -z"; }

# Folders walked: every file below, hidden ones too, sorted, each named by
# the path given and its path below; what md5sum says of those files.
((cases++))
"$hashwerte" -r folder plain.txt > "$work/ours.out"
md5sum folder/.hidden/x folder/sub/y folder/z plain.txt > "$work/peer.out"
cmp -s "$work/peer.out" "$work/ours.out" || { ((failures++)); echo "FAIL: -r"; cat "$work/ours.out"; }

# A closed pipe ends the program quietly, having read no more than it must.
((cases++))
for i in $(seq 1 2000); do printf '%s' "$i" > "many.$i"; done
first=$("$hashwerte" many.* 2> "$work/ours.err" | head -1)
[ "$first" = "$(md5sum many.* | head -1)" ] && [ ! -s "$work/ours.err" ] ||
    { ((failures++)); echo "FAIL: | head -1"; cat "$work/ours.err"; }

# Past 4 GiB, a file of holes, for the 32-bit counts a reader might keep.
((cases++))
if truncate -s 4294967297 sparse 2>/dev/null; then
    compare md5sum sparse empty
fi

chmod 600 locked
echo "$cases cases, $failures failed"
[ $failures = 0 ]
