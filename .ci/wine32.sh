# shellcheck shell=bash
# Sourced by .ci/install for its group wine32: makes 32-bit Windows programs run under wine64 on
# an x86_64 Debian whose kernel runs no 32-bit code, with qemu-user from the backports suite
# (older qemu ignores MAP_FIXED_NOREPLACE, and every Wine start then takes about a minute),
# wine32:i386 beside wine64, and a binfmt_misc entry that hands i386 ELF programs to
# qemu-i386. The binfmt entry is lost at every boot, so CI makes it on each run. Uses the
# installer's apt and update.

backports=$(release_codename)-backports
qemu=/usr/bin/qemu-i386
# Older releases of qemu split Wine's address-space reservation into tens of thousands of calls.
qemu_least=1:10

# The backports suite, from the machine's own entry for its release.
wine32_sources() {
  [[ $(dpkg --print-architecture) == amd64 ]] ||
    fail "wine32 is for amd64 machines, not $(dpkg --print-architecture)"
  derive_entry "$backports" "$backports" deb
}

qemu_current() {
  local version
  version=$(installed_version qemu-user) || return 1
  dpkg --compare-versions "$version" ge "$qemu_least"
}

# qemu-user from backports when the machine's is older: only this package from there, and what
# it needs from the release where it can.
wine32_qemu() {
  if ! qemu_current; then
    update
    qemu_changed=1
    # shellcheck disable=SC2154 # the installer's apt-get command
    "${apt[@]}" install -y --no-install-recommends -t "$backports" qemu-user
    qemu_current || fail "qemu-user is older than $qemu_least"
  fi
}
qemu_changed=0

wine32_binfmt() {
  [[ -x $qemu ]] || fail "$qemu is missing"
  # binfmt_misc: i386 ELF, executables and shared objects (e_type 2 and 3), to the backports
  # qemu-i386. F opens the interpreter now, so it serves in other mount namespaces as well.
  local binfmt=/proc/sys/fs/binfmt_misc name=qemu-i386 magic mask expected
  magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
  mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
  if [[ ! -e $binfmt/register ]]; then
    mount -t binfmt_misc binfmt_misc "$binfmt"
  fi
  # The entry as the kernel shows it; an entry that differs, or that holds a qemu-i386 replaced
  # since it was made (F keeps the old file open), is made again.
  hex() { printf '%b' "$1" | od -An -v -tx1 | tr -d ' \n'; }
  expected=$(printf 'enabled\ninterpreter %s\nflags: F\noffset 0\nmagic %s\nmask %s' \
    "$qemu" "$(hex "$magic")" "$(hex "$mask")")
  if [[ -e $binfmt/$name ]]; then
    if ((!qemu_changed)) && [[ $(cat "$binfmt/$name") == "$expected" ]]; then
      echo "install: $binfmt/$name already hands i386 programs to $qemu"
    else
      echo -1 >"$binfmt/$name"
    fi
  fi
  if [[ ! -e $binfmt/$name ]]; then
    printf ':%s:M::%s:%s:%s:F\n' "$name" "$magic" "$mask" "$qemu" >"$binfmt/register"
    echo "install: registered $binfmt/$name for $qemu"
  fi
  [[ $(cat "$binfmt/$name") == "$expected" ]] || fail "$binfmt/$name is not as registered"

  # The proof: a 32-bit program of the system runs.
  if ! /usr/lib/wine/wine --version >/dev/null 2>&1 </dev/null; then
    fail "/usr/lib/wine/wine, a 32-bit program, does not run"
  fi
  echo "install: $(/usr/lib/wine/wine --version </dev/null) runs 32-bit code under $("$qemu" --version | head -n 1)"
}
