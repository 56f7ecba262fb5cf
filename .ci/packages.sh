# shellcheck shell=bash
# Sourced by the installers: which copy of a Debian package counts as installed.

# The version of package $1 as installed for the architecture it names: NAME is the package of
# this machine's own architecture (dpkg --print-architecture), NAME:ARCH that of ARCH. A package
# of Architecture: all serves every architecture. Fails, printing nothing, when there is none:
# a copy for another architecture, such as musl-dev:arm64 beside a missing musl-dev, does not
# count.
installed_version() {
  local name=${1%%:*} architecture
  if [[ $1 == *:* ]]; then
    architecture=${1#*:}
  else
    architecture=$(dpkg --print-architecture)
  fi
  dpkg-query -W -f='${Architecture}\t${Version}\t${Status}\n' "$name" 2>/dev/null |
    awk -F '\t' -v want="$architecture" '
      !found && ($1 == want || $1 == "all") && $3 == "install ok installed" { print $2; found = 1 }
      END { exit !found }'
}

# dpkg ARGUMENT...: other programs may be using dpkg at the same time, so its lock is waited
# for, up to ten minutes, as apt-get's DPkg::Lock::Timeout does.
dpkg_waiting() {
  local log status=1
  log=$(mktemp)
  for _ in $(seq 120); do
    if dpkg "$@" 2>"$log"; then
      status=0
      break
    fi
    grep -q 'lock' "$log" || break
    sleep 5
  done
  ((status == 0)) || cat "$log" >&2
  rm -f "$log"
  return "$status"
}

# An install that was cut off (the machine stopped while dpkg ran) leaves dpkg's database
# half-written, and apt-get then refuses every install until it is finished; it is finished
# here, before apt-get is asked for anything.
finish_interrupted_install() {
  if [[ -n $(dpkg --audit) ]]; then
    echo "installers: finishing an install that was cut off: dpkg --configure -a"
    dpkg_waiting --configure -a
  fi
}

# require_packages SCRIPT PACKAGE...: fails, naming each package of the list that is not
# installed and the command that installs them, when any is missing; installs nothing.
require_packages() {
  local script=$1 package missing=()
  shift
  for package in "$@"; do
    installed_version "$package" >/dev/null || missing+=("$package")
  done
  ((${#missing[@]} == 0)) && return 0
  echo "$script: not installed: ${missing[*]}; sudo .ci/install-packages ${missing[*]}" \
    "(or sudo .ci/$script --install-only)" >&2
  return 1
}
