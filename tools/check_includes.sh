#!/usr/bin/env bash
# Checks who includes what:
#   * the program (shell/ state/ planet/ stats/ clock/ help/ resources/) includes
#     only platform/pm.h, platform/cp.h, platform/pmres.h, resources/, its own
#     folders and the C++ standard library (the basic types of
#     platform/pmtypes.h come with the first three, never on their own);
#   * platform/pm and platform/cp include no FLTK, no X11 and no driver but the
#     driver interface; cp includes nothing of pm; nothing in platform/
#     includes the program;
#   * the API's functions (platform/pm/api/) reach the window layer through its
#     engines' headers only, never its state (core.h, window_table.h, queue.h).
# Usage: check_includes.sh <source root>.  Prints each offending line, fails if any.
set -uo pipefail
root="${1:?source root}"
cd "$root" || exit 2

program_dirs=(shell state planet stats clock help resources)
# The C++ standard library (and its C headers in their C++ form).
std_headers=" algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv chrono
 cinttypes climits clocale cmath codecvt compare complex concepts condition_variable coroutine csetjmp csignal
 cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype deque exception execution expected
 filesystem format forward_list fstream functional future initializer_list iomanip ios iosfwd iostream istream
 iterator latch limits list locale map memory memory_resource mutex new numbers numeric optional ostream queue
 random ranges ratio regex scoped_allocator semaphore set shared_mutex source_location span sstream stack
 stdexcept stop_token streambuf string string_view syncstream system_error thread tuple type_traits typeindex
 typeinfo unordered_map unordered_set utility valarray variant vector version "
std_headers=" $(printf '%s' "$std_headers" | tr -s '[:space:]' ' ') "

bad=0
report() {
  printf '%s: %s\n' "$1" "$2"
  bad=1
}

# Lines "file:line:name" of every #include, with <name> or "name" kept as written.
includes() {
  [[ $# -gt 0 ]] || return 0
  grep -rnE --include='*.cpp' --include='*.h' --include='*.hpp' --include='*.cc' \
    '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "$@" 2>/dev/null |
    sed -E 's/^([^:]*:[0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*([<"][^>"]*[>"]).*/\1:\2/'
}

existing=()
for d in "${program_dirs[@]}"; do [[ -d "$d" ]] && existing+=("$d"); done
while IFS= read -r line; do
  where="${line%:*}" name="${line##*:}"
  inner="${name:1:${#name}-2}"
  if [[ "$name" == \<* ]]; then
    [[ "$std_headers" == *" $inner "* ]] || report "$where" "the program includes $name (only the platform's headers and the C++ library)"
    continue
  fi
  case "$inner" in
    platform/pm.h | platform/cp.h | platform/pmres.h) continue ;;
  esac
  ok=0
  for d in "${program_dirs[@]}"; do [[ "$inner" == "$d"/* ]] && ok=1; done
  ((ok)) || report "$where" "the program includes \"$inner\" (only platform/pm.h, platform/cp.h, platform/pmres.h and resources/)"
done < <(includes "${existing[@]}")

while IFS= read -r line; do
  where="${line%:*}" name="${line##*:}"
  inner="${name:1:${#name}-2}"
  case "$inner" in
    FL/* | X11/*) report "$where" "the window layer includes $name (only platform/driver/fltk may)" ;;
    platform/driver/driver.h) ;;
    platform/driver/*) report "$where" "includes the driver $inner (only the driver interface)" ;;
  esac
  if [[ "$where" == platform/cp/* && "$inner" == platform/pm* ]]; then
    report "$where" "cp includes the window layer ($inner)"
  fi
  if [[ "$where" == platform/pm/api/* ]]; then
    case "$inner" in
      platform/pm/core.h | platform/pm/window_table.h | platform/pm/queue.h)
        report "$where" "the API reaches into the engine's state ($inner); call the engine's functions" ;;
    esac
  fi
done < <(includes platform/pm platform/cp platform/*.h)

while IFS= read -r line; do
  where="${line%:*}" name="${line##*:}"
  inner="${name:1:${#name}-2}"
  for d in "${program_dirs[@]}"; do
    [[ "$inner" == "$d"/* ]] && report "$where" "the platform includes the program ($inner)"
  done
done < <(includes platform)

exit $bad
