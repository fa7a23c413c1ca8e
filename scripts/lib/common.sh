# Shared by the scripts in this folder: where things are, and installing what is missing.
# shellcheck shell=bash

VANTOR_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
VANTOR_BUILD=${VANTOR_BUILD:-$VANTOR_ROOT/build}

# Debian packages the build, the tests and the demo need.
VANTOR_PACKAGES=(
  build-essential cmake git pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
  clang-14 libclang-rt-14-dev clang-format clang-tidy
  qt6-base-dev qt6-base-dev-tools libqt6sql6-mysql libgl-dev
  mariadb-server mariadb-client libmariadb-dev
  xvfb xauth
)

log() { printf '== %s\n' "$*" >&2; }

# Installs the packages of VANTOR_PACKAGES that are not installed yet (needs root or sudo).
ensure_packages() {
  local missing=()
  local pkg
  for pkg in "${VANTOR_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  log "installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  # The server package tries to start the system service; that may be refused, which is fine:
  # we only ever run a private server of our own.
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null || {
    log "apt-get install failed"
    return 1
  }
}

# Configures and builds the whole tree into VANTOR_BUILD.
build_all() {
  cmake -S "$VANTOR_ROOT" -B "$VANTOR_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$VANTOR_BUILD" -j "$(nproc)"
}

# The C++ files under version control, as the format check and clang-tidy see them.
tracked_cxx_files() {
  git -C "$VANTOR_ROOT" ls-files -- '*.cpp' '*.h' | sed "s#^#$VANTOR_ROOT/#"
}

# Fails, naming the files, when a tracked C++ file differs from what .clang-format asks for.
check_format() {
  local bad=()
  local file
  while IFS= read -r file; do
    clang-format --dry-run --Werror "$file" >/dev/null 2>&1 || bad+=("${file#"$VANTOR_ROOT"/}")
  done < <(tracked_cxx_files)
  if [ ${#bad[@]} -gt 0 ]; then
    log "not formatted (run clang-format -i on them): ${bad[*]}"
    return 1
  fi
}

# Runs clang-tidy with the project's .clang-tidy over the library and application sources;
# any finding fails.
check_tidy() {
  run-clang-tidy -quiet -p "$VANTOR_BUILD" -j "$(nproc)" \
    -extra-arg=-Wno-unknown-warning-option "^$VANTOR_ROOT/src/.*\.cpp$" >"$VANTOR_BUILD/clang-tidy.log" 2>&1 || {
    grep -E 'warning:|error:' "$VANTOR_BUILD/clang-tidy.log" | sort -u >&2
    log "clang-tidy reported the findings above (full log: $VANTOR_BUILD/clang-tidy.log)"
    return 1
  }
}
