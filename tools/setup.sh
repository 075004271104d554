# shellcheck shell=bash
# Shared set-up for ./run and ./test; source it, do not run it.
#
# The one list of Debian packages the project needs lives here.

VANDREL_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

VANDREL_PACKAGES=(
  # build
  cmake ninja-build g++ pkg-config ccache
  libfltk1.3-dev libfreetype-dev libfontconfig-dev libasound2-dev zlib1g-dev
  libgtest-dev libgmock-dev libxfixes-dev
  # the second compiler one test stage builds with, its sanitizer runtime, and the formatter
  clang libclang-rt-14-dev clang-format
  # fonts and locales the program and its tests rely on
  fonts-urw-base35 fonts-dejavu-core locales-all
  # the references some tests compare with (free, df) and ALSA's own tools
  procps coreutils alsa-utils
  # virtual display, input, screenshots and text recognition for the end-to-end tests
  xvfb xdotool imagemagick x11-apps x11-utils tesseract-ocr
  # validators of the installed desktop files
  desktop-file-utils appstream groff-base
  # a clock set to just before the alarm, for the alarm's end-to-end tests
  faketime
  # the benchmark: its floor program (Xlib), the peers it compares with, perf
  libx11-dev conky-std wmmemload linux-perf
  # window managers the end-to-end tests run under (xfwm4 reads its settings over D-Bus)
  openbox icewm xfwm4 dbus-daemon
)

vandrel_say() { printf '%s\n' "$*" >&2; }

vandrel_missing_packages() {
  local p status
  for p in "${VANDREL_PACKAGES[@]}"; do
    status="$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)"
    [[ "$status" == installed ]] || printf '%s\n' "$p"
  done
}

# Installs what is missing when we are root; otherwise prints the line to run and fails.
vandrel_setup_packages() {
  if ! command -v dpkg-query >/dev/null 2>&1; then
    vandrel_say "This needs a Debian system (dpkg-query not found)."
    return 1
  fi
  local missing
  mapfile -t missing < <(vandrel_missing_packages)
  ((${#missing[@]} == 0)) && return 0
  if ((EUID != 0)); then
    vandrel_say "Missing Debian packages. Install them with:"
    printf 'sudo apt-get install -y %s\n' "${missing[*]}"
    return 1
  fi
  vandrel_say "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q >&2 || return 1
  apt-get install -y -q "${missing[@]}" >&2 || return 1
}

vandrel_jobs() { nproc 2>/dev/null || echo 2; }

# vandrel_configure <build dir> [cmake options...]
vandrel_configure() {
  local dir="$1"
  shift
  local args=(-S "$VANDREL_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo)
  if command -v ccache >/dev/null 2>&1; then
    args+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  mkdir -p "$dir"
  cmake "${args[@]}" "$@" >"$dir/configure.log" 2>&1 || {
    cat "$dir/configure.log" >&2
    vandrel_say "CMake configuration of $dir failed."
    return 1
  }
}

# vandrel_has_target <build dir> <target>
vandrel_has_target() {
  # Read the whole list first: grep -q stopping early would break ninja's
  # pipe, and under pipefail a found target would count as missing.
  local targets
  targets="$(ninja -C "$1" -t targets all 2>/dev/null)" || return 1
  grep -q "^$2: " <<<"$targets"
}

# Xvfb on a display number of its own choosing (-displayfd), so parallel users never collide.
# Sets VANDREL_XVFB_PID and VANDREL_XVFB_DISPLAY; returns non-zero if it does not answer.
vandrel_start_xvfb() {
  local fdfile
  fdfile="$(mktemp)"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -br 3>"$fdfile" >/dev/null 2>&1 &
  VANDREL_XVFB_PID=$!
  VANDREL_XVFB_DISPLAY=""
  local i
  for ((i = 0; i < 100; i++)); do
    if [[ -s "$fdfile" ]] && read -r VANDREL_XVFB_DISPLAY <"$fdfile" && [[ -n "$VANDREL_XVFB_DISPLAY" ]]; then
      VANDREL_XVFB_DISPLAY=":$VANDREL_XVFB_DISPLAY"
      break
    fi
    kill -0 "$VANDREL_XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$fdfile"
  if [[ -n "$VANDREL_XVFB_DISPLAY" ]]; then
    for ((i = 0; i < 50; i++)); do
      xdpyinfo -display "$VANDREL_XVFB_DISPLAY" >/dev/null 2>&1 && return 0
      sleep 0.1
    done
  fi
  vandrel_stop_xvfb
  return 1
}

vandrel_stop_xvfb() {
  if [[ -n "${VANDREL_XVFB_PID:-}" ]]; then
    kill "$VANDREL_XVFB_PID" 2>/dev/null || true
    wait "$VANDREL_XVFB_PID" 2>/dev/null || true
    VANDREL_XVFB_PID=""
  fi
}
