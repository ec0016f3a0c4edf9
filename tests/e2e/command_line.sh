#!/usr/bin/env bash
# End to end: velkora's command line. --help prints the usage (exit 0), --version the
# version (exit 0); an unknown argument is refused with one line naming it on standard
# error (exit 2). None of them needs a terminal or a station folder.
#
# usage: command_line.sh path/to/velkora
set -uo pipefail

velkora=${1:?usage: command_line.sh path/to/velkora}
[[ -x $velkora ]] || { echo "FAIL: no program at $velkora"; exit 1; }
velkora=$(realpath "$velkora")
here=$(dirname "$(realpath "$0")")
source "$here/pane_checks.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1

run() {  # ARGS...: sets out, err, status
  out=$("$velkora" "$@" 2>"$scratch/err" </dev/null)
  status=$?
  err=$(cat "$scratch/err")
}

run --help
[[ $status == 0 ]] || fail "--help: status $status"
[[ $out == "Usage: velkora [--help | --version]"* ]] || fail "--help: $out"
grep -q "current folder" <<<"$out" || fail "--help does not say that it runs in the current folder"
[[ -z $err ]] || fail "--help wrote on standard error: $err"

run --version
[[ $status == 0 && $out == "velkora 4.11" && -z $err ]] || fail "--version: status $status, \"$out\", \"$err\""

for argument in --bogus -x setup.par; do
  run "$argument"
  [[ $status == 2 ]] || fail "$argument: status $status, not 2"
  [[ -z $out ]] || fail "$argument: wrote on standard output: $out"
  [[ $(grep -c . <<<"$err") == 1 && $err == *"'$argument'"* ]] || fail "$argument: $err"
done
[[ -z $(ls -A "$scratch" | grep -v '^err$') ]] || fail "a refused command line left files: $(ls -A "$scratch")"

finish command_line "--help, --version and unknown arguments answer as they should"
