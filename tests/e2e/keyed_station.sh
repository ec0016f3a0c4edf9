# Sourced by the end-to-end scripts that key on the real clock, after tmux_station.sh and
# pane_checks.sh: a station record with 1-minute periods, COM1 keying into a trace file, and
# the readings of the pane, the trace and ms_log that the scripts check.
#
# The speeds keep the trace readable on a busy machine, where an edge may come 10 ms late:
# at 500 letters per minute a unit is 12 ms and a repetition of a short message under 2 s,
# well inside the 4-second end window; the identification at 80 has marks of 75 and 224 ms,
# far from the message's 12 and 36, so that no mark is taken for the other speed. The
# identification "DE PA0XYZ" lasts about 8 s.
call=PA0XYZ
message_lpm=500
id_lpm=80
identification_seconds=8
identification="DE $call"
printf '%s\r\n' 0 JO22AB 5.0 52.0 "$call" "$call" 1 "$message_lpm" 10.5 1 TEXT "$id_lpm" ON \
  >"$station/setup.par"
: >"$station/MS_SKED"

# key_into TRACE: velkora.conf for a run that keys COM1 into the file TRACE (fresh).
key_into() {
  rm -f "$1"
  printf 'display = terminal\ncom1 = trace:%s\n' "$1" >"$station/velkora.conf"
}

keys() { tmux_ send-keys -t "$1" "${@:2}"; }
# Row $2 (1-based) of pane $1, from column $3 on.
row_of() { pane "$1" | sed -n "${2}p" | cut -c"${3:-1}"-; }
pane_lacks() { ! pane_has "$@"; }
row_starts() { [[ $(row_of "$1" "$2" "$3") == "$4"* ]]; }
# The text shown from column $3 of row $2, without the blanks after it.
shown_at() { local text; text=$(row_of "$1" "$2" "$3"); echo "${text%"${text##*[! ]}"}"; }

# The clock of the program (UTC, as velkora.conf leaves it): seconds since midnight.
now_of_day() { echo $(($(date -u +%s) % 86400)); }
seconds_of() { local h=${1:0:2} m=${1:3:2} s=${1:6:2}; echo $((10#$h * 3600 + 10#$m * 60 + 10#$s)); }
# A keyed run on the real clock must not cross midnight: the period counters and the trace
# times would wrap. Waits until the next day has begun when fewer than $1 seconds are left.
keep_clear_of_midnight() {
  local left=$((86400 - $(now_of_day)))
  if ((left < $1)); then
    echo "waiting ${left}s for midnight to pass"
    sleep $((left + 2))
  fi
}

# The keyed stretches of a trace, one line each: "START END TEXT" with START and END the
# first key-down and the last key-up in seconds since midnight (3 decimals), TEXT as decoded
# at the station's speeds. Element lengths are not judged (the machine may be loaded), only
# the text: the decoder's exit status 1 (an element off its nominal) is not a failure here,
# 2 (a trace it cannot read) is.
decoded_stretches() {
  local out status
  out=$("$decoder" "$1" --lpm "$message_lpm" --id-lpm "$id_lpm" 2>"$1.offnominal")
  status=$?
  ((status < 2)) || { fail "keying_decode could not read $1: $(cat "$1.offnominal")"; return 1; }
  local off
  off=$(grep -c '^at ' "$1.offnominal")
  ((off == 0)) || echo "note: $off elements of $(basename "$1") off their nominal length (a busy machine)" >&2
  awk '{ printf "%.3f %.3f", ($2 % 86400000000) / 1e6, ($3 % 86400000000) / 1e6;
         $1 = $2 = $3 = ""; sub(/^ +/, ""); print " " $0 }' <<<"$out"
}

# Takes whole repetitions of $2 from the start of the text $1: sets $repeated to their count
# and $remainder to what follows them.
strip_repetitions() {
  remainder=$1
  repeated=0
  [[ -n $2 ]] || return 0
  while [[ $remainder == "$2"* ]]; do
    remainder=${remainder#"$2"}
    repeated=$((repeated + 1))
  done
}
# A message cut off by a key or a signal: the text is the start of the message and then
# perhaps the letter it was cut in, read as up to two characters. Its last mark or space is
# cut wherever the program knew the key (an Esc is known 25 ms after it came, when no more of
# a key's sequence followed; the keying goes on meanwhile), so the letter may read as two,
# with a space or the sign of a change of speed before or between them.
is_cut_message() {
  local rest=$1 message=$2 k
  for ((k = ${#rest}; k >= 0; k--)); do
    [[ $message == "${rest:0:k}"* ]] || continue
    [[ ${rest:k} =~ ^\ ?.?\ ?.?$|^.?\ \|\ .$ ]]
    return
  done
  return 1
}

last_trace_line() { tail -n 1 "$1" 2>/dev/null; }
key_is_up_at_end() { last_trace_line "$1" | grep -qE '^[0-9]+ COM1 DTR=0 RTS=0$'; }

# ms_log's lines without their CR LF, the box-line characters (code page 437, 0xC4) as "-".
log_lines() { LC_ALL=C sed -e 's/\r$//' -e $'s/\xc4/-/g' "$station/ms_log"; }
# The run header for the date dd-mm-yyyy, in the same form.
run_header() {
  printf -- '-%.0s' {1..17}
  printf '%s----vkra v4.11' "$1"
  printf -- '-%.0s' {1..26}
  echo
}
# A period whose message was changed while it ran: the text is whole repetitions of the old
# message $2 (at least one), then of the new one $3 (at least one), the last perhaps cut off.
# The new message may begin with the old one, so every split is tried.
changed_message() {
  local text=$1 old=$2 new=$3
  while [[ $text == "$old"* ]]; do
    text=${text#"$old"}
    strip_repetitions "$text" "$new"
    ((repeated >= 1)) && is_cut_message "$remainder" "$new" && return 0
  done
  return 1
}
# Types text into pane $1 as a person would, a few keys at a time: keys typed and not yet
# read wait in a buffer of 15, as on the PC, and a longer burst loses its end.
type_text() {
  local name=$1 text=$2 i
  for ((i = 0; i < ${#text}; i += 6)); do
    keys "$name" -l "${text:i:6}"
    sleep 0.3
  done
}
