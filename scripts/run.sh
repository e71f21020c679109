#!/usr/bin/env bash
# Installs what is missing, builds the program, lays out its program folder
# (./program by default, or $RV_PROGRAM_DIR) and starts it there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake --preset release -S "$root" >/dev/null
cmake --build "$root/build/release" -j "$(nproc)"
prog=${RV_PROGRAM_DIR:-$root/program}
cmake --install "$root/build/release" --prefix "$prog" >/dev/null
mkdir -p "$prog/datos" "$prog/calculos" "$prog/declaranot"
cd "$prog"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No hay pantalla: el programa se inicia dentro de Xvfb (xvfb-run)."
  exec xvfb-run -a -s "-screen 0 1366x768x24" ./rerevoru
fi
exec ./rerevoru
