#!/usr/bin/env bash
# One name, one definition across the project's libraries. Each subsystem is a static library and
# the linker keeps the first of two program-wide definitions with one name without a word, so a call
# can land in another library's function of the same name with another layout. Fails (exit 1) when
#  - two libraries define the same strong symbol (function or data), or
#  - two source folders' headers define a type of the same qualified name.
# Usage: check-one-definition.sh SOURCE_DIR LIBRARY...
set -u
src="$1"; shift
status=0

dup=$(for a in "$@"; do
  [ -f "$a" ] || continue
  nm --defined-only -g "$a" 2>/dev/null | awk -v L="$(basename "$a")" 'NF==3 && $2 ~ /^[TDBR]$/ {print $3 "\t" L}'
done | sort -u | awk -F'\t' '{n[$1]++; l[$1]=l[$1] " " $2} END {for (k in n) if (n[k]>1) print k "\t" l[k]}')
if [ -n "$dup" ]; then
  echo "error: symbols defined in more than one library:"
  printf '%s\n' "$dup" | while IFS=$'\t' read -r sym where; do
    printf '  %s  (%s)\n' "$(echo "$sym" | c++filt)" "${where# }"
  done
  status=1
fi

# Types: a namespace-scope struct or class definition in a header, qualified by the namespaces
# opened at the start of a line before it.
types=$(find "$src/src" -name '*.h' | sort | xargs awk -v S="$src/" '
  FNR == 1 { d = 0; H = FILENAME; sub("^" S, "", H); F = H; sub(/\/[^\/]*$/, "", F) }
  /^namespace [A-Za-z_][A-Za-z0-9_:]* *\{/ { ns[++d] = $2; next }
  /^} *\/\/ *namespace/ { if (d > 0) d--; next }
  /^(struct|class) [A-Za-z_][A-Za-z0-9_]*( final)? *([:{]|$)/ {
    name = $2; sub(/[:{].*/, "", name); q = ""
    for (i = 1; i <= d; i++) q = q ns[i] "::"
    print q name "\t" F "\t" H
  }' | sort -u)
tdup=$(printf '%s\n' "$types" | awk -F'\t' 'NF==3 {if (!(($1 SUBSEP $2) in seen)) {seen[$1 SUBSEP $2]=1; n[$1]++}; w[$1]=w[$1] " " $3} END {for (k in n) if (n[k]>1) print k ":" w[k]}')
if [ -n "$tdup" ]; then
  echo "error: types defined in more than one folder:"
  printf '  %s\n' "$tdup"
  status=1
fi
exit $status
