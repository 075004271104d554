#!/usr/bin/env bash
# The include check fails on a tree that breaks each of its rules, naming every
# offending line and none of the allowed ones.
set -uo pipefail
checker="$1" fixture="$2"
out="$("$checker" "$fixture")"
rc=$?
printf '%s\n' "$out"
fail=0
[[ $rc -ne 0 ]] || { echo "FAIL: the check passed a tree that breaks its rules"; fail=1; }
expect() { grep -qF "$1" <<<"$out" || { echo "FAIL: not reported: $1"; fail=1; }; }
refuse() { ! grep -qF "$1" <<<"$out" || { echo "FAIL: reported although allowed: $1"; fail=1; }; }
expect "shell/window.cpp:2: the program includes <FL/Fl.H>"
expect "shell/window.cpp:3: the program includes <unistd.h>"
expect "shell/window.cpp:6: the program includes \"platform/pm/core.h\""
expect "platform/pm/window.cpp:1: the window layer includes <FL/Fl_Window.H>"
expect "platform/pm/window.cpp:3: includes the driver platform/driver/fltk/toplevel.h"
expect "platform/pm/window.cpp:4: the platform includes the program (shell/shell.h)"
expect "platform/cp/paths.cpp:1: cp includes the window layer"
expect "platform/pm/api/window_api.cpp:2: the API reaches into the engine's state (platform/pm/core.h)"
refuse "shell/window.cpp:4:"
refuse "shell/window.cpp:5:"
refuse "shell/window.cpp:7:"
refuse "shell/window.cpp:8:"
refuse "platform/pm/window.cpp:2:"
refuse "platform/cp/paths.cpp:2:"
refuse "platform/pm/api/window_api.cpp:1:"
[[ $(grep -c . <<<"$out") -eq 8 ]] || { echo "FAIL: expected exactly 8 reports"; fail=1; }
exit $fail
