# shellcheck shell=bash
# Sourced by the test scripts that run a program that the test preset's environment names
# (HACKING.md, "Builds and presets"). A test that applies to no program of this run ends with
# 77, which CTest counts as skipped; a program named but missing fails it.

# named_program VARIABLE: the absolute path of the program that VARIABLE names, in `named`;
# ends the test as skipped when VARIABLE is unset.
named_program() {
  local value=${!1-}
  if [[ -z $value ]]; then
    echo "$(basename "$0"): $1 names no program here: the test presets that run this test set it"
    exit 77
  fi
  if [[ ! -f $value ]]; then
    echo "$(basename "$0"): $1 names $value, which is not there: build it first" >&2
    exit 1
  fi
  named=$(realpath "$value")
}

# wine_runner: Wine's wine64, which runs the Windows programs, in `wine64`; ends the test as
# skipped unless the run is under Wine (PAIR_RUNNER_KIND=wine).
wine_runner() {
  if [[ ${PAIR_RUNNER_KIND-} != wine ]]; then
    echo "$(basename "$0"): not under Wine: the test presets of the Windows builds run this test"
    exit 77
  fi
  named_program PAIR_RUNNER
  # shellcheck disable=SC2034 # the sourcing script's
  wine64=$named
}
