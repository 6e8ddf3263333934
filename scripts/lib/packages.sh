# Sourced by the scripts: installs the Debian packages a script needs when it
# runs as root, or names them and fails otherwise.

apt_updated=0

# need_packages PACKAGE...   (PACKAGE may carry an architecture, e.g. wine32:i386)
need_packages() {
    missing=""
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing="$missing $package"
        fi
    done
    [ -z "$missing" ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "missing packages; install them with:" >&2
        echo "  sudo dpkg --add-architecture i386 && sudo apt-get update && sudo apt-get install -y$missing" >&2
        exit 1
    fi
    case "$missing" in
        *:i386*)
            dpkg --print-foreign-architectures | grep -qx i386 || { dpkg --add-architecture i386; apt_updated=0; } ;;
    esac
    if [ "$apt_updated" -eq 0 ]; then
        echo "== apt-get update"
        apt-get update -q -o DPkg::Lock::Timeout=600 >/dev/null
        apt_updated=1
    fi
    echo "== installing$missing"
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
        -o DPkg::Lock::Timeout=600 $missing >/dev/null
}

# Every package is named: recommendations are not installed, so a tool that
# a -dev package only recommends (pkg-config) or that a script calls
# (xvfb-run needs xauth) is listed itself.
# The native build: compiler, generator, the host's libraries found through
# pkg-config, googletest's sources, sox, whose reader the tests check the
# WAV header against, and help2man and man-db, which make and show the
# programs' manual pages.
native_packages="cmake ninja-build g++ pkg-config googletest libpng-dev sox help2man man-db"
# The LV2 instrument's UI: Xlib for its window, the LV2 headers, and XTest
# for the real events of its tests (on the live host's virtual display).
native_packages="$native_packages libx11-dev libxtst-dev lv2-dev"
# corvane-host live and its tests: the window, the sound and MIDI systems, a
# JACK dummy server, a virtual display, X events and screenshots.
live_packages="qt6-base-dev fonts-dejavu-core librtaudio-dev librtmidi-dev libjack-jackd2-dev libasound2-dev libxcb1-dev jackd2 pkg-config xvfb xauth xdotool imagemagick"
# The plug-in in jalv under a JACK dummy server, its UI in jalv.gtk3 on a
# virtual display (with live_packages), the windows listed by xwininfo.
jalv_packages="jalv x11-utils"
# The LV2 benchmark (with lv2_packages): the LV2 instruments Debian ships
# that ours is timed beside.
lv2_bench_packages="ardour-lv2-plugins dpf-plugins-lv2 synthv1-lv2 mda-lv2"
# The win32 build: the mingw-w64 cross compiler and its binutils (objdump
# checks the DLL), wine to run the tests, and a virtual X display for the
# real pop-up menus.
# The LV2 instrument: its headers and the validator with its schemas, lilv
# for the test host, and the scanner that lists what a DAW would see.
lv2_packages="lv2-dev sordi lilv-utils liblilv-dev"
win32_packages="g++-mingw-w64-i686-posix binutils-mingw-w64-i686 wine wine32:i386 xvfb xauth"
# The wasm build: emscripten, and Node, which runs its tests and benchmarks.
wasm_packages="emscripten nodejs"

# The page's tests (scripts/web builds the page with the wasm build's
# packages): headless Chromium, driven by our own DevTools client under
# Node (node --test), and Debian's Python for scripts/web-serve.
web_packages="chromium nodejs python3"

# Wine creates its prefix on first use; keep it quiet and free of dialogs.
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
