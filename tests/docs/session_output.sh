# shellcheck shell=bash
# Sourced by the checks of the sessions that the documents show.

# compare_session PRINTED MARKER RUNNER PROMPT ITEM...: PRINTED is what a session printed,
# without zero bytes and CRs, MARKER after each command's output. For each ITEM, ITEM.where is
# where the command stands in its document, ITEM.text the command (shown after PROMPT), and
# ITEM.shows what the document shows it print. Prints each difference and returns 1 if there
# is one, or if the session (RUNNER) ended before a command.
compare_session() {
  local rest=$1 marker=$2 runner=$3 prompt=$4 item printed failed=0
  shift 4
  for item in "$@"; do
    if [[ $rest != *"$marker"* ]]; then
      echo "$(cat "$item.where"): $prompt$(cat "$item.text")" >&2
      echo "  did not run: $runner ended before it" >&2
      return 1
    fi
    printed=${rest%%"$marker"*}
    rest=${rest#*"$marker"}
    if ! cmp -s <(printf '%s' "$printed") "$item.shows"; then
      echo "$(cat "$item.where"): $prompt$(cat "$item.text")" >&2
      echo "  the document shows:" >&2
      sed 's/^/    | /' "$item.shows" >&2
      echo "  $runner printed:" >&2
      printf '%s' "$printed" | sed 's/^/    | /' >&2
      [[ -z "$printed" || "$printed" == *$'\n' ]] || echo "    (no line end after the last line)" >&2
      failed=1
    fi
  done
  return "$failed"
}
