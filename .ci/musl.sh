# shellcheck shell=bash
# Sourced by .ci/install for a row of cmake/processors.txt whose musl is source:musl=VERSION,
# for a processor that Debian builds no musl for: Debian's own source package of that version,
# fetched and checked as apt checks it (the .dsc against the signed Sources index, its files
# against the .dsc), built with the row's cross compiler as debian/rules builds it, and put
# where musl-dev would put it, but under /usr/local, which no Debian package writes. A second
# run changes nothing. Uses the installer's apt and update.

# The deb-src entry, from the machine's own entry for its release.
musl_sources() {
  derive_entry "$(release_codename)-source" "$(release_codename)" deb-src
}

# musl_build ARCHITECTURE VERSION DIRECTORY: musl VERSION for the Debian architecture, in
# /usr/local/include/DIRECTORY and /usr/local/lib/DIRECTORY.
musl_build() {
  local architecture=$1 version=$2 directory=$3 stamp gnu work status
  stamp=/usr/local/lib/$directory/musl-version
  if [[ -f $stamp && $(cat "$stamp") == "$version" ]]; then
    return 0
  fi
  update
  gnu=$(dpkg-architecture -a"$architecture" -qDEB_HOST_GNU_TYPE 2>/dev/null)
  work=$(mktemp -d)
  # set -e holds in the subshell only where its status is not tested, as by || (bash(1)).
  set +e
  (
    set -e
    cd "$work"
    # shellcheck disable=SC2154 # the installer's apt-get command
    "${apt[@]}" source --download-only "musl=$version"
    # dpkg-source checks the sizes and hashes of the .dsc's files as it unpacks.
    dpkg-source -x ./*.dsc musl >/dev/null
    cd musl
    # As Debian's own build: no crypt, and fts beside the rest (debian/clean, debian/rules).
    rm -rf include/crypt.h src/crypt
    mkdir -p src/fts
    cp debian/musl-fts/fts.c debian/musl-fts/config.h src/fts/
    cp debian/musl-fts/fts.h include/
    # Debian's build flags for that architecture, taken in the source directory, so that
    # -ffile-prefix-map maps it to '.': the objects name no path of this machine.
    flags() { DEB_HOST_ARCH=$architecture DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
    CFLAGS=$(flags CFLAGS) CPPFLAGS=$(flags CPPFLAGS) LDFLAGS=$(flags LDFLAGS) \
      CROSS_COMPILE=$gnu- CC=$gnu-gcc ./configure --prefix=/usr --libdir="/usr/lib/$directory" \
      --includedir="/usr/include/$directory" --host="$gnu" --disable-wrapper --enable-debug \
      >configure.log 2>&1 || { tail -n 20 configure.log >&2; exit 1; }
    make -j"$(nproc)" >make.log 2>&1 || { tail -n 40 make.log >&2; exit 1; }
    make install DESTDIR="$work/root" >install.log 2>&1 || { tail -n 20 install.log >&2; exit 1; }
    rm "$work/root/usr/lib/$directory/libcrypt.a"
    # As dh_strip leaves static libraries: no debugging information, no .comment and .note
    # sections, a deterministic archive; the start files keep theirs.
    for library in "$work/root/usr/lib/$directory/"*.a; do
      "$gnu-strip" --strip-debug --remove-section=.comment --remove-section=.note \
        --enable-deterministic-archives "$library"
    done
  )
  status=$?
  set -e
  ((status == 0)) || {
    rm -rf "$work"
    fail "could not build musl $version for $architecture"
  }
  rm -rf "/usr/local/include/$directory" "/usr/local/lib/$directory"
  mkdir -p "/usr/local/include" "/usr/local/lib/$directory"
  cp -a "$work/root/usr/include/$directory" /usr/local/include/
  cp -a "$work/root/usr/lib/$directory/"*.a "$work/root/usr/lib/$directory/"*.o \
    "/usr/local/lib/$directory/"
  echo "$version" >"$stamp"
  rm -rf "$work"
  echo "install: musl $version for $architecture in /usr/local/include/$directory and /usr/local/lib/$directory"
}
