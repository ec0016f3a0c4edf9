# Sourced by the scripts that run velkora in tmux: a scratch station folder with the sample
# setup.par (one item a line, CR LF) and the terminal display whatever $DISPLAY says, a
# private tmux socket (so no other session is touched) and the clean-up of both on exit.
#
# usage: source tmux_station.sh NAME
#   sets $station and $socket, defines tmux_ (tmux on that socket, with the config file
#   $tmux_config, /dev/null unless the caller sets it) and traps EXIT.

station=$(mktemp -d)
socket="velkora-$1-$$"
tmux_config=/dev/null
tmux_() { tmux -L "$socket" -f "$tmux_config" "$@"; }
# kill-server leaves the socket file behind.
cleanup() {
  tmux_ kill-server 2>/dev/null || true
  rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$socket"
  rm -rf "$station"
}
trap cleanup EXIT

printf '%s\r\n' 0 JO22AB 5.0 52.0 PA0XYZ PA0XYZ 2.5 1000 10.5 1 TEXT 60 ON >"$station/setup.par"
printf 'display = terminal\n' >"$station/velkora.conf"
