#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Quiet and quick when everything is already there; uses sudo when not root.
set -euo pipefail

packages=(
    cmake make g++
    qt6-base-dev libgtest-dev
    qt6-base-private-dev            # Qt's window-system interface, for the window size tests
    fonts-liberation2
    qt6-translations-l10n           # Qt's own dialogs and buttons in Spanish
    locales        # locale sources, so the tests can build a decimal-comma locale
    desktop-file-utils              # desktop-file-validate, for the menu entry test
    dpkg-dev                        # dpkg-shlibdeps, for the package's dependencies
    lintian                         # the package check
    appstream appstream-compose     # the software-centre entry's validation and catalogue
    xvfb xauth xdotool imagemagick  # the end-to-end test and screenshots on a real X server
    xclip                           # the PRIMARY selection a middle click pastes, in that test
    dbus-daemon dbus-bin at-spi2-core python3-gi gir1.2-atspi-2.0  # the screen-reader test
    orca openbox x11-utils          # the screen reader itself, on a desktop with a window manager
    procps                          # pgrep: the Orca check waits for any other Orca to end
    libreoffice-calc-nogui          # a real spreadsheet, for the price-list check with Calc
    libxlsxwriter-dev libzip-dev libexpat1-dev zlib1g-dev  # reading and writing .xlsx and .ods workbooks
)
# `install-deps.sh fuzz`: what `make fuzz` needs besides, clang and libFuzzer's runtime.
if [ "${1:-}" = fuzz ]; then
    packages+=(clang libclang-rt-14-dev)
fi
# `install-deps.sh bench`: what `make bench` needs besides, Google Benchmark, GLib's
# headers (the probe watches the main loop) and the driver's interpreter.
if [ "${1:-}" = bench ]; then
    packages+=(libbenchmark-dev libglib2.0-dev python3)
fi
# `install-deps.sh look`: what scripts/look-screenshots.sh needs besides, Qt's GTK 3
# platform theme (GTK 3 brings the Adwaita-dark theme with it).
if [ "${1:-}" = look ]; then
    packages+=(qt6-gtk-platformtheme)
fi
# `install-deps.sh workbook-screenshot`: what scripts/workbook-screenshot.sh needs besides,
# pdftoppm to make Calc's PDF a PNG.
if [ "${1:-}" = workbook-screenshot ]; then
    packages+=(poppler-utils)
fi

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
    [ "$status" = installed ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
