# Shared by the scripts: installing what is missing and the ccache settings.

quarnell_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$quarnell_root/scripts/packages"

# Installs the listed Debian packages that are not installed yet.
quarnell_install() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

# ccache keyed on paths relative to the checkout, so another clone hits the same entries.
export CCACHE_BASEDIR="$quarnell_root"
export CCACHE_NOHASHDIR=true
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime

# Configures the checked build in build/: clang with the sanitizers, linked with lld, without the
# benches (the tests do not run them; scripts/bench builds them in a release build of its own). clang
# compiles the sanitized build in three fifths of the time g++ takes; the shipped build stays g++'s. Debug
# information is line tables only: the sanitizers' reports keep their files and lines, and the build
# needs a fraction of the disk that full debug information takes in every test program.
quarnell_configure_checked() {
  cmake -S "$quarnell_root" -B "$quarnell_root/build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUARNELL_SANITIZE=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
    -DQUARNELL_LINKER=lld -DQUARNELL_BENCHMARKS=OFF
}
