#!/usr/bin/env bash
# One command: install what is missing, build, and start the program against
# the simulated machine (zazozarev-sim for the serial and network devices; the
# motion controller, the PCI I/O card and the marking server are stand-ins
# inside the program, set up by environment).
#
# The program directory is $ZAZOZAREV_HOME, default ./run/home: made from
# sim/machine/home with a database from the schema when it does not exist yet,
# kept as it is afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
bash scripts/install-deps.sh
bash scripts/build.sh
bin="$top/${ZZ_BUILD_DIR:-build}/bin"

home=${ZAZOZAREV_HOME:-$top/run/home}
if [ ! -d "$home/config" ]; then
  echo "run: preparing the program directory $home"
  mkdir -p "$home"
  cp -r sim/machine/home/. "$home/"
fi
home=$(cd "$home" && pwd)
mkdir -p "$home/database" "$home/log"
if [ ! -s "$home/database/Zazozarev.db" ]; then
  sqlite3 "$home/database/Zazozarev.db" < app/core/schema/Zazozarev.sql
fi

serial_dir="$home/serial"
registry="$home/com-registry.txt"
echo "marking_scan.marking_scan_dll=libMarkingServerSim.so" > "$registry"

"$bin/zazozarev-sim" --home "$home" --serial-dir "$serial_dir" &
sim_pid=$!
trap 'kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true' EXIT
for _ in $(seq 1 50); do
  [ -e "$serial_dir/COM2" ] && break
  kill -0 "$sim_pid" 2>/dev/null || { echo "run: zazozarev-sim did not start" >&2; exit 1; }
  sleep 0.1
done

export ZAZOZAREV_HOME="$home"
export ZAZOZAREV_SERIAL_DIR="$serial_dir"
export ZAZOZAREV_MACHINE="$top/sim/machine/scenario.ini"
export ZAZOZAREV_COM_REGISTRY="$registry"
export ZAZOZAREV_MODULE_DIR="$bin"
# The program hands "<home>/log/" (or "logDir" of config/log.ini) to its
# logger and to the motion library's log at each initialisation; the card
# log "cardLog.txt" goes to the working directory.
cd "$home"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display available; running the program under Xvfb (xvfb-run)"
  xvfb-run -a -s "-screen 0 1920x1200x24" "$bin/Zazozarev"
else
  "$bin/Zazozarev"
fi
