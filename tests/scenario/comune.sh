# What the scenario scripts share, read by each of them first:
#
#   . "$(dirname "$0")/comune.sh"
#
# The real program on a real X server (Xvfb) with a window manager, keys and clicks sent through
# the server with xdotool. Conditions are waited for, never fixed times. A script sets QUORVAN,
# SETUP and REPORTS from its arguments, and FOTO to a folder for a screenshot of a failure.
[ -n "${SCENARIO_TRACE:-}" ] && set -x

# Runs the calling script again under an X server of its own, with the arguments $2...; does
# nothing when that is done already ($2 is --dentro). Exits 77 (skipped) when one of the tools
# listed in $1 is missing.
sotto_xvfb() {
  local strumenti="$1" strumento; shift
  [ "${1:-}" = "--dentro" ] && return 0
  for strumento in $strumenti; do
    command -v "$strumento" >/dev/null 2>&1 || { echo "SKIP: $strumento missing"; exit 77; }
  done
  exec xvfb-run -a -s '-screen 0 1280x1024x24' "$0" --dentro "$@"
}

PID_WM=""; PID=""; LAVORO=""; FOTO=""; PASSO="avvio"
chiudi_tutto() {
  [ -n "$PID" ] && kill "$PID" 2>/dev/null
  [ -n "$PID_WM" ] && kill "$PID_WM" 2>/dev/null
  wait 2>/dev/null
}
# A fresh work folder holding the program's base and settings, removed at the end together with
# the program and the window manager; the program runs in the language $1.
prepara() {
  LAVORO="$(mktemp -d)"
  trap 'chiudi_tutto; rm -rf "$LAVORO"' EXIT
  export QUORVAN_BASE="$LAVORO/base" XDG_CONFIG_HOME="$LAVORO/base/config"
  export QT_QPA_PLATFORM=xcb LANG="$1" LC_ALL= LANGUAGE=
  unset QT_QPA_PLATFORMTHEME
}

fallisci() {
  echo "FAIL [$PASSO]: $*" >&2
  if [ -n "$LAVORO" ] && [ -s "$LAVORO/quorvan.log" ]; then
    echo "the program's output, last lines:" >&2
    tail -n 20 "$LAVORO/quorvan.log" >&2
  fi
  if [ -n "$FOTO" ] && command -v import >/dev/null 2>&1; then
    local scatto; scatto="$FOTO/$(basename "$0" .sh)-fallito.png"
    mkdir -p "$FOTO" && import -window root "$scatto" 2>/dev/null && echo "screenshot: $scatto"
  fi
  exit 1
}
passo() { PASSO="$1"; echo "-- $1"; }

# The demo base made by the setup program; OPERATORE is the operator it is made for.
installa() {
  "$SETUP" "$QUORVAN_BASE" "$REPORTS" || fallisci "quorvan-setup failed"
  OPERATORE="$(sed -n 's/^OPERATORE=//p' "$XDG_CONFIG_HOME/quorvan/quorvan.ini")"
  [ -n "$OPERATORE" ] || fallisci "quorvan-setup named no operator"
}
# The window manager, which frames and places the windows.
avvia_gestore() {
  openbox >/dev/null 2>&1 & PID_WM=$!
  attendi "xdotool search --class openbox" 5 || true
}
# The program started; PRINCIPALE is its main window, activated.
avvia_programma() {
  "$QUORVAN" >"$LAVORO/quorvan.log" 2>&1 & PID=$!
  PRINCIPALE="$(finestra "($OPERATORE)" 20)" || exit 1
  xdotool windowactivate --sync "$PRINCIPALE" 2>/dev/null
}
vivo() { kill -0 "$PID" 2>/dev/null || fallisci "the program has ended"; }

# Waits up to $2 seconds (default 10) for the command in $1 to succeed.
attendi() {
  local limite=$(( $(date +%s%N) + $(awk "BEGIN { print int(${2:-10} * 1000) }") * 1000000 ))
  until eval "$1" >/dev/null 2>&1; do
    [ "$(date +%s%N)" -lt "$limite" ] || return 1
    sleep 0.05
  done
}
# The id of the visible window whose name matches $1, waiting for it up to $2 seconds.
finestra() {
  attendi "xdotool search --onlyvisible --name '$1'" "${2:-10}" || fallisci "no window named $1"
  xdotool search --onlyvisible --name "$1" | head -1
}
# No visible window named $1 appears within $2 seconds.
nessuna() {
  if attendi "xdotool search --onlyvisible --name '$1'" "${2:-1}"; then
    fallisci "unexpected window $(xdotool search --onlyvisible --name "$1" | head -1 | xargs -r xdotool getwindowname)"
  fi
}
# The window named $1 is gone within $2 seconds.
chiusa() {
  attendi "! xdotool search --onlyvisible --name '$1'" "${2:-5}" || fallisci "the window $1 stayed open"
}
# The active window is named $1 (the focus is where the next keys go).
attiva() {
  attendi "xdotool getactivewindow getwindowname | grep -q -- '$1'" "${2:-10}" \
    || fallisci "the active window is '$(xdotool getactivewindow getwindowname 2>/dev/null)', not '$1'"
}
# The main window's title matches $1.
titolo() {
  attendi "xdotool getwindowname $PRINCIPALE | grep -q -- '$1'" "${2:-10}" \
    || fallisci "main window title '$(xdotool getwindowname "$PRINCIPALE")' is not '$1'"
}
# X, Y, WIDTH, HEIGHT of a window's inside, as the X server has it.
geometria() { eval "$(xdotool getwindowgeometry --shell "$1")"; }

tasti() { xdotool key --delay 80 "$@"; }
scrivi() { xdotool type --delay "${2:-80}" "$1"; }
# Clicks (twice) at $1, $2 on the screen.
clicca() { xdotool mousemove "$1" "$2" click 1; }
doppio() { xdotool mousemove "$1" "$2"; sleep 0.2; xdotool click --repeat 2 --delay 100 1; }
# Clicks (twice) at $2, $3 inside the window $1, wherever the window manager placed it.
clicca_in() { xdotool mousemove --window "$1" "$2" "$3" click 1; }
doppio_in() { xdotool mousemove --window "$1" "$2" "$3"; sleep 0.2; xdotool click --repeat 2 --delay 100 1; }

schermo() { import -window root -depth 8 rgb:- 2>/dev/null | md5sum; }
# The screen stays the same for half a second (at most 5 s).
attendi_schermo_fermo() {
  local prima="" ora fine=$(( $(date +%s) + 5 ))
  while [ "$(date +%s)" -lt "$fine" ]; do
    ora="$(schermo)"
    [ "$ora" = "$prima" ] && return 0
    prima="$ora"; sleep 0.5
  done
}
# Presses the keys $@ and waits for the screen to change from what it was, then to settle: what
# the keys start (a search listing its rows) may take a while on a loaded machine.
tasti_e_attendi() {
  local prima; prima="$(schermo)"
  tasti "$@"
  attendi "[ \"\$(schermo)\" != '$prima' ]" 10 || fallisci "nothing changed on the screen after $*"
  attendi_schermo_fermo
}

sql() { sqlite3 -noheader "$1" "$2"; }
# The query $2 on the database $1 gives $3.
conta() { [ "$(sql "$1" "$2")" = "$3" ]; }
