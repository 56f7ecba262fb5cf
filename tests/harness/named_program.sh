# shellcheck shell=bash
# Sourced by the test scripts that run a program that the test preset's environment names
# (HACKING.md, "Builds and presets"). A test that applies to no program of this run ends with
# 77, which CTest counts as skipped; a program named but missing fails it.

# named_program VARIABLE [DEFAULT]: the absolute path of the program that VARIABLE names, or
# else DEFAULT, in `named`; ends the test as skipped when there is neither.
named_program() {
  local value=${!1:-${2-}}
  if [[ -z $value ]]; then
    echo "$(basename "$0"): $1 names no program here: the test presets that run this test set it"
    exit 77
  fi
  if [[ ! -f $value ]]; then
    echo "$(basename "$0"): $value, the program to run ($1), is not there: build it first" >&2
    exit 1
  fi
  # shellcheck disable=SC2034 # the sourcing script's
  named=$(realpath "$value")
}

# wine_runner: Wine's wine64, which runs the Windows programs, in `wine64`; ends the test as
# skipped unless the run is under Wine (PAIR_RUNNER_KIND=wine).
wine_runner() {
  if [[ ${PAIR_RUNNER_KIND-} != wine ]]; then
    echo "$(basename "$0"): not under Wine: the test presets of the Windows builds run this test"
    exit 77
  fi
  # shellcheck disable=SC2034 # the sourcing script's
  wine64=$(runner_path) || exit 1
}

# qemu_runner: the qemu-user program that runs another processor's program here, in the array
# `runner`, which stays empty unless the run is under qemu-user (PAIR_RUNNER_KIND=qemu-user).
qemu_runner() {
  local path
  runner=()
  if [[ ${PAIR_RUNNER_KIND-} == qemu-user ]]; then
    path=$(runner_path) || exit 1
    # shellcheck disable=SC2034 # the sourcing script's
    runner=("$path")
  fi
}

# runner_path: the path of PAIR_RUNNER's program, a path or a command on PATH. A kind of runner
# without one is a set-up that would not run the program as it should, and fails.
runner_path() {
  if [[ -z ${PAIR_RUNNER-} ]]; then
    echo "$(basename "$0"): PAIR_RUNNER_KIND is $PAIR_RUNNER_KIND, but PAIR_RUNNER names no runner" >&2
    return 1
  fi
  command -v -- "$PAIR_RUNNER" || {
    echo "$(basename "$0"): PAIR_RUNNER names $PAIR_RUNNER, which is not there: install it first" >&2
    return 1
  }
}
