#!/usr/bin/env bash
# check_layers.sh [TOP]: holds the tree at TOP (default: the project) to the
# include rules in layer_rules.txt, and names each file and rule it breaks.
set -u
here=$(cd "$(dirname "$0")" && pwd)
top=${1:-$here/../..}
rules=${LAYER_RULES:-$here/layer_rules.txt}

# Every header of the C++ standard library, C compatibility headers included.
std_headers='algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv
chrono cinttypes climits clocale cmath codecvt compare complex concepts condition_variable coroutine
csetjmp csignal cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype deque
exception execution filesystem format forward_list fstream functional future initializer_list iomanip
ios iosfwd iostream istream iterator latch limits list locale map memory memory_resource mutex new
numbers numeric optional ostream queue random ranges ratio regex scoped_allocator semaphore set
shared_mutex source_location span sstream stack stdexcept stop_token streambuf string string_view
syncstream system_error thread tuple type_traits typeindex typeinfo unordered_map unordered_set
utility valarray variant vector version'
std_pattern="^($(echo $std_headers | tr ' ' '|'))\$"

# files_of COVERED LEFT_OUT: the C and C++ files under COVERED, without LEFT_OUT.
files_of() {
  local covered=$1 left_out=$2 dir
  for dir in $covered; do
    [ -e "$top/$dir" ] || continue
    (cd "$top" && find "$dir" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' \))
  done | { if [ "$left_out" = "-" ]; then cat; else grep -v -E "^($(echo $left_out | tr ' ' '|'))/"; fi; }
}

# matches NAME PATTERNS...: whether the include NAME matches any pattern.
matches() {
  local name=$1 pattern
  shift
  for pattern in "$@"; do
    [ "$pattern" = "@std" ] && pattern=$std_pattern
    [[ $name =~ $pattern ]] && return 0
  done
  return 1
}

trim() { local s=$1; s=${s#"${s%%[![:space:]]*}"}; echo "${s%"${s##*[![:space:]]}"}"; }

broken=0
while IFS='|' read -r why covered left_out kind patterns; do
  why=$(trim "$why")
  case "$why" in ''|'#'*) continue ;; esac
  kind=$(trim "$kind")
  read -r -a pattern_list <<<"$patterns"
  while read -r file; do
    [ -n "$file" ] || continue
    while IFS=: read -r line text; do
      name=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]*)[>"].*/\1/' <<<"$text")
      matched=no
      matches "$name" "${pattern_list[@]}" && matched=yes
      if { [ "$kind" = allow ] && [ $matched = no ]; } || { [ "$kind" = deny ] && [ $matched = yes ]; }; then
        echo "$file:$line: includes $name, but $why" >&2
        broken=1
      fi
    done < <(grep -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "$top/$file")
  done < <(files_of "$(trim "$covered")" "$(trim "$left_out")")
done <"$rules"
exit $broken
