#!/usr/bin/env bash
# The bash completions offer every option of the usage texts, and complete
# vorntool's commands, options, values and .vrn files, and the programs'
# options.
#   check_completion.sh COMPLETION_DIR VORN32 VORNTOOL
set -euo pipefail
completions=$(realpath "$1") vorn32=$2 vorntool=$3
status=0
fail() {
  echo "check_completion: $*" >&2
  status=1
}

# The words a completion file offers: its option lists.
offered() { grep -E 'options=|compgen -W' "$1"; }
# The options a usage text names (after a blank, a bracket or a bar).
options_of() { "$@" --help | tr '[]|(),' '      ' | grep -oE '(^| )-(-[a-z0-9][a-z0-9-]*|[a-zA-Z])' | tr -d ' ' | sort -u; }
for option in $(options_of "$vorn32"); do
  grep -qe "[ \"]$option\b" <<<"$(offered "$completions/vorn32")" || fail "vorn32's $option is not completed"
done
for command in render info export print-preview poster flight; do
  grep -qw -e "$command" "$completions/vorntool" || fail "the command $command is not completed"
  for option in $(options_of "$vorntool" "$command"); do
    grep -qe "[ \"]$option\b" <<<"$(offered "$completions/vorntool")" || fail "$command's $option is not completed"
  done
done

# The completion at work, in a directory with a data file, a PNG and a folder.
bash_completion=/usr/share/bash-completion/bash_completion
if [ -r "$bash_completion" ]; then
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  mkdir "$scratch/frames"
  touch "$scratch/pic.vrn" "$scratch/pic.png" "$scratch/notes.txt"
  # What completing the last word of the line $1 offers, sorted, on one line.
  complete_line() {
    (cd "$scratch" && bash --norc -c '
      source "$1"; source "$2"; source "$3"
      read -ra COMP_WORDS <<<"$4"
      [[ $4 == *" " ]] && COMP_WORDS+=("")
      COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
      COMP_LINE=$4 COMP_POINT=${#4}
      "_${COMP_WORDS[0]/vorn16/vorn32}" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
      printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' \
      _ "$bash_completion" "$completions/vorntool" "$completions/vorn32" "$1")
  }
  expect() {
    local got
    got=$(complete_line "$1")
    [ "$got" = "$2" ] || fail "completing '$1' offers '$got', not '$2'"
  }
  expect "vorntool p" "poster print-preview "
  expect "vorntool info " "frames pic.vrn "
  expect "vorntool render --me" "--method "
  expect "vorntool render --build " "16 32 "
  expect "vorntool poster pic.vrn -o " "frames pic.png "
  expect "vorntool flight pic.vrn -o " "frames "
  expect "vorntool export pic.vrn " "frames pic.png "
  expect "vorn32 --he" "--headless --help "
  expect "vorn16 --no" "--no-mouse "
fi
exit $status
