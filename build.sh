#!/usr/bin/env bash
# Installs what is missing (Debian 12, as root), builds, and runs the client or the tests.
#   bash build.sh run [PORTAL]  build and start the client on this desktop: on the game portal
#                               PORTAL (e.g. https://play.example.com), or on a demo portal
#                               served on loopback when none is given
#   bash build.sh test   build with warnings as errors and run every test
#   bash build.sh bench  build optimized and measure: micro-benchmarks, then against peers
set -euo pipefail
cd "$(dirname "$0")"

BUILD_PACKAGES=(cmake g++ make pkg-config libgtk-3-dev libwebkit2gtk-4.1-dev
  libdbusmenu-glib-dev libbrotli-dev nlohmann-json3-dev fonts-noto-cjk xdg-utils)
TEST_PACKAGES=(libgtest-dev libgmock-dev xvfb xauth openbox xdotool x11-utils imagemagick dbus
  python3 python3-gi gir1.2-glib-2.0 gir1.2-atspi-2.0 at-spi2-core clang-16 libclang-rt-16-dev
  libbenchmark-dev pulseaudio pulseaudio-utils dpkg-dev file fluxbox xfwm4 metacity lintian
  desktop-file-utils)
# The demo portal that `run` serves when no portal is given.
DEMO_PACKAGES=(python3)
DEMO_PORT=18480
# The peers the benchmark measures the client against (beside its own bare WebKitGTK window).
BENCH_PACKAGES=(chromium)
# The end-to-end build points the game portal at a stub on loopback; so does the benchmark's.
TEST_PORTAL_ORIGIN=http://127.0.0.1:18431
BENCH_PORT=18446
# Library state that stays at the client's exit, one named library a line.
LSAN_SUPPRESSIONS="$PWD/tests/lsan.supp"
JOBS=$(nproc)

install_missing() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    if [ "$(id -u)" -ne 0 ]; then echo "run as root to install packages" >&2; exit 1; fi
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# An origin: scheme, host and optional port, nothing after (the client appends its own paths).
is_origin() {
  local host='[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?(\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)*'
  local origin="^https?://($host|\[[0-9A-Fa-f:.]+\])(:([0-9]{1,5}))?$"
  [[ $1 =~ $origin ]] || return 1
  local port=$((10#${BASH_REMATCH[6]:-443}))
  ((port >= 1 && port <= 65535))
}

# Refuses what `run` cannot use before anything is installed, built or started.
check_run() {  # portal (may be empty)
  if [ -n "$1" ] && ! is_origin "$1"; then
    echo "build.sh run: '$1' is not a game portal origin; expected http(s)://HOST[:PORT]," \
      "e.g. https://play.example.com" >&2
    exit 2
  fi
  if [ -z "${DISPLAY:-}" ]; then
    echo "build.sh run: DISPLAY is not set; the client needs an X display (or XWayland)" >&2
    exit 1
  fi
}

configure_and_build() {  # dir, cmake args...
  local dir=$1; shift
  cmake -S . -B "$dir" "$@"
  cmake --build "$dir" -j "$JOBS"
}

case "${1:-}" in
  run)
    check_run "${2:-}"
    if [ -n "${2:-}" ]; then
      install_missing "${BUILD_PACKAGES[@]}"
      configure_and_build build -DCMAKE_BUILD_TYPE=Release -DQUELLBRAND_TESTS=OFF \
        -DQUELLBRAND_PORTAL_ORIGIN="$2"
      exec ./build/quellbrand
    fi
    install_missing "${BUILD_PACKAGES[@]}" "${DEMO_PACKAGES[@]}"
    demo_origin="http://127.0.0.1:$DEMO_PORT"
    configure_and_build build-demo -DCMAKE_BUILD_TYPE=Release -DQUELLBRAND_TESTS=OFF \
      -DQUELLBRAND_PORTAL_ORIGIN="$demo_origin"
    exec 3< <(exec python3 demo/portal.py --port "$DEMO_PORT")
    demo_pid=$!
    trap 'kill "$demo_pid" 2>/dev/null || true' EXIT
    # The portal says "ready" once it listens, or says why it cannot and ends.
    read -r demo_state <&3 || true
    [ "${demo_state:-}" = ready ] || exit 1
    echo "No game portal given: a demo portal on $demo_origin serves this client until it ends." \
      "For a real portal: bash build.sh run https://play.example.com (see the README's" \
      "\"Building for a deployment\")."
    ./build-demo/quellbrand 3<&-
    ;;
  test)
    install_missing "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
    configure_and_build build-test -DQUELLBRAND_WERROR=ON \
      -DQUELLBRAND_PORTAL_ORIGIN="$TEST_PORTAL_ORIGIN"
    (cd build-test && ctest --output-on-failure -j "$JOBS")
    # Every test again under AddressSanitizer and UndefinedBehaviorSanitizer, leaks included.
    configure_and_build build-asan -DQUELLBRAND_WERROR=ON -DQUELLBRAND_SANITIZE=ON \
      -DCMAKE_BUILD_TYPE=Debug -DQUELLBRAND_PORTAL_ORIGIN="$TEST_PORTAL_ORIGIN"
    (cd build-asan && LSAN_OPTIONS="suppressions=$LSAN_SUPPRESSIONS:print_suppressions=0" \
      UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j "$JOBS")
    # Fuzzing with libFuzzer: each target about a minute from its seed corpus, side by side.
    CC=clang-16 CXX=clang++-16 cmake -S . -B build-fuzz -DQUELLBRAND_FUZZ=ON \
      -DQUELLBRAND_SANITIZE=ON -DQUELLBRAND_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build build-fuzz -j "$JOBS" --target fuzz_targets
    (cd build-fuzz/tests/fuzz && ctest --output-on-failure -j "$JOBS")
    ;;
  bench)
    install_missing "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"
    configure_and_build build-bench -DCMAKE_BUILD_TYPE=Release -DQUELLBRAND_TESTS=OFF \
      -DQUELLBRAND_BENCH=ON -DQUELLBRAND_PORTAL_ORIGIN="http://127.0.0.1:$BENCH_PORT"
    ./build-bench/bench/channel_bench
    python3 bench/compare_peers.py --port "$BENCH_PORT" --quellbrand build-bench/quellbrand \
      --bare-window build-bench/bench/bare_window --bare-echo build-bench/bench/bare_echo
    ;;
  *)
    echo "usage: bash build.sh run [PORTAL]|test|bench" >&2
    exit 2
    ;;
esac
