# shellcheck shell=bash
# Sourced by the scripts that tell the Windows programs apart.

# The PE optional header's magic of the program $1: 010b for 32-bit, 020b for 64-bit.
pe_magic() {
  local header
  header=$(od -An -tu4 -j60 -N4 "$1")
  od -An -tx2 -j$((header + 24)) -N2 "$1" | tr -d ' '
}
