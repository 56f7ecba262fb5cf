# shellcheck shell=bash
# Sourced by the CI scripts: the tables' reader, which copy of a Debian package counts as
# installed, and what a script requires.

# table FILE COLUMN...: for each row of the table FILE (cmake/processors.txt,
# .ci/packages.txt: a header row that names the columns, cells parted by "|", comment lines
# beginning with "#"), those columns' cells, parted by tabs.
table() {
  local file=$1
  shift
  awk -F '|' -v want="$*" '
    /^#/ || !NF { next }
    { for (i = 1; i <= NF; i++) gsub(/^ +| +$/, "", $i) }
    !count {
      wanted = split(want, names, " ")
      for (w = 1; w <= wanted; w++) {
        for (i = 1; i <= NF; i++) if ($i == names[w]) column[w] = i
        if (!column[w]) { print "table: no column " names[w] > "/dev/stderr"; exit 1 }
      }
      count = 1
      next
    }
    { line = ""; for (w = 1; w <= wanted; w++) line = line (w > 1 ? "\t" : "") $column[w]; print line }
  ' "$file"
}

# table_row FILE KEY COLUMN...: the cells of those columns in the row whose first cell is KEY,
# parted by tabs; fails when there is no such row.
table_row() {
  local file=$1 key=$2 first
  shift 2
  first=$(awk -F '|' '!/^#/ && NF { gsub(/^ +| +$/, "", $1); print $1; exit }' "$file")
  table "$file" "$first" "$@" | awk -F '\t' -v key="$key" '
    $1 == key { sub(/^[^\t]*\t/, ""); print; found = 1 } END { exit !found }'
}

# table_lines ARRAY FILE COLUMN...: the array ARRAY takes table's lines, one a row; fails when
# the table cannot be read or has no row, which a pipe into mapfile would hide. The caller
# declares ARRAY, ARRAY=(), so that shellcheck sees it assigned.
table_lines() {
  local -n table_lines_into=$1
  local text
  text=$(table "${@:2}") || return 1
  [[ -n $text ]] || {
    echo "table: $2 has no row" >&2
    return 1
  }
  # shellcheck disable=SC2034 # the caller's array
  mapfile -t table_lines_into <<<"$text"
}

# group_packages GROUP: the packages of that group of .ci/packages.txt, on one line.
group_packages() {
  table_row "$(dirname "${BASH_SOURCE[0]}")/packages.txt" "$1" packages
}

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

# The codename of the machine's release, as apt names its suite.
release_codename() {
  local codename
  codename=$(sed -n 's/^VERSION_CODENAME=//p' /etc/os-release)
  [[ -n $codename ]] || {
    echo "/etc/os-release names no release" >&2
    return 1
  }
  echo "$codename"
}

# derive_entry NAME SUITE TYPE: an apt entry NAME in /etc/apt/sources.list.d, made from the
# machine's own first entry for its release with only its suite (SUITE) and its type (deb or
# deb-src) changed, so that no archive is named here; nothing when there is one already.
derive_entry() {
  local target=/etc/apt/sources.list.d/$1 suite=$2 type=$3 codename deb822=()
  [[ -f $target.sources || -f $target.list ]] && return 0
  codename=$(release_codename)
  mapfile -t deb822 < <(find /etc/apt/sources.list.d -maxdepth 1 -name '*.sources' | sort)
  if ((${#deb822[@]})); then
    target=$target.sources
    # The first stanza whose Suites: lists the release itself (not only its -security suite).
    awk -v release="$codename" -v suite="$suite" -v type="$type" '
      BEGIN { RS = "" }
      !done {
        n = split($0, lines, "\n")
        for (i = 1; i <= n; i++) {
          if (lines[i] !~ /^Suites:/) continue
          words = split(lines[i], word, /[ \t]+/)
          for (w = 2; w <= words; w++) if (word[w] == release) break
          if (w > words) break
          for (j = 1; j <= n; j++) {
            if (lines[j] ~ /^Suites:/) lines[j] = "Suites: " suite
            if (lines[j] ~ /^Types:/) lines[j] = "Types: " type
            print lines[j]
          }
          done = 1
          break
        }
      }' "${deb822[@]}" >"$target.new"
  else
    target=$target.list
    # The first one-line entry for the release itself, its type and suite words changed.
    awk -v release="$codename" -v suite="$suite" -v type="$type" '
      !done && $1 == "deb" {
        for (i = 2; i <= NF; i++) if ($i == release) { $1 = type; $i = suite; print; done = 1; break }
      }' /etc/apt/sources.list >"$target.new"
  fi
  if [[ ! -s $target.new ]]; then
    rm -f "$target.new"
    echo "no apt entry of this machine names $codename" >&2
    return 1
  fi
  mv "$target.new" "$target"
  echo "install: added $target"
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

# require SCRIPT GROUP...: fails, naming each package of those groups of .ci/packages.txt that
# is not installed and the command that installs them, when any is missing; installs nothing.
require() {
  local script=$1 group package missing=() words
  shift
  for group in "$@"; do
    words=$(group_packages "$group") || return 1
    read -ra words <<<"$words"
    for package in "${words[@]}"; do
      installed_version "$package" >/dev/null || missing+=("$package")
    done
  done
  ((${#missing[@]} == 0)) && return 0
  echo "$script: not installed: ${missing[*]}; sudo .ci/install $*" >&2
  return 1
}

# source_version: the version of the sources, which their changelog and manual page name
# (CMakeLists.txt's PAIR_SOURCE_VERSION).
source_version() {
  sed -n 's/^set(PAIR_SOURCE_VERSION \([0-9.]*\))$/\1/p' "$(dirname "${BASH_SOURCE[0]}")/../CMakeLists.txt" |
    grep . || {
    echo "CMakeLists.txt sets no PAIR_SOURCE_VERSION" >&2
    return 1
  }
}

# cache_value BUILD NAME: the value of the cache variable NAME in the build directory BUILD;
# fails when the build has none.
cache_value() {
  sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt" | grep . || {
    echo "no $2 in $1/CMakeCache.txt: configure $1 first" >&2
    return 1
  }
}

# The release's OpenPGP signatures: gpg without a terminal, where a prompt would hang, by the
# key PAIR_SIGNING_KEY of GNUPGHOME, with SHA-512, since apt and rpm refuse SHA-1.
# signing_key SCRIPT: fails, saying what is missing, unless that key's secret part is there.
signing_key() {
  if [[ -z ${GNUPGHOME-} || -z ${PAIR_SIGNING_KEY-} ]]; then
    echo "$1: set GNUPGHOME and PAIR_SIGNING_KEY, the gpg home and the id of the signing key" >&2
    return 1
  fi
  gpg --batch --list-secret-keys -- "$PAIR_SIGNING_KEY" >/dev/null 2>&1 || {
    echo "$1: no secret key $PAIR_SIGNING_KEY in $GNUPGHOME" >&2
    return 1
  }
}
# gpg_sign ARGUMENT...: gpg, signing as above.
gpg_sign() {
  gpg --batch --no-tty --quiet --local-user "$PAIR_SIGNING_KEY" --digest-algo SHA512 "$@"
}
# throwaway_key HOME NAME: a new signing key without a passphrase, of the user id NAME, in the
# new gpg home HOME; prints its fingerprint.
throwaway_key() {
  install -d -m 700 "$1"
  GNUPGHOME=$1 gpg --batch --quiet --passphrase '' --quick-gen-key "$2" rsa3072 sign never 2>/dev/null
  GNUPGHOME=$1 gpg --batch --with-colons --list-secret-keys |
    awk -F: '$1 == "fpr" { print $10; found = 1; exit } END { exit !found }'
}
# public_key DIRECTORY: the key's public part in DIRECTORY as it is published,
# pair-release-key.gpg and .asc, and in the rpm database DIRECTORY/rpmdb, to check each
# signature as users' tools check it (rpmkeys cannot read a pipe).
public_key() {
  gpg --batch --export -- "$PAIR_SIGNING_KEY" >"$1/pair-release-key.gpg"
  gpg --batch --armor --export -- "$PAIR_SIGNING_KEY" >"$1/pair-release-key.asc"
  rpmkeys --dbpath "$1/rpmdb" --import "$1/pair-release-key.asc"
}
# rpm_sign RPM: rpm's header signature by the key, put in the signature header's reserved
# space, so that the rest keeps its bytes. Debian's rpm calls gpg2, which Debian does not ship.
rpm_sign() {
  rpmsign --define "__gpg $(command -v gpg)" --define "_gpg_path $GNUPGHOME" \
    --define "_gpg_name $PAIR_SIGNING_KEY" --define "_gpg_digest_algo sha512" \
    --define "_gpg_sign_cmd_extra_args --batch --no-tty" --addsign "$1" </dev/null
}
# rpm_signed DIRECTORY RPM: the .rpm's signature verifies against public_key's database in
# DIRECTORY. rpmkeys --checksig passes an unsigned package too, so its words decide; prints
# them when they do not say so.
rpm_signed() {
  local checked
  checked=$(rpmkeys --dbpath "$1/rpmdb" --checksig -- "$2" 2>&1) || true
  [[ $checked == *": digests signatures OK" ]] || {
    echo "$checked"
    return 1
  }
}
# sign_release DIRECTORY: an apt repository's DIRECTORY/Release signed inline (InRelease, which
# apt reads) and detached (Release.gpg, for older clients).
sign_release() {
  rm -f "$1/InRelease" "$1/Release.gpg"
  gpg_sign --clearsign --output "$1/InRelease" -- "$1/Release" &&
    gpg_sign --armor --detach-sign --output "$1/Release.gpg" -- "$1/Release"
}
# sign_repomd DIRECTORY: an rpm-md repository's repodata/repomd.xml signed, detached, as
# repo_gpgcheck has dnf and zypper check it.
sign_repomd() {
  rm -f "$1/repodata/repomd.xml.asc"
  gpg_sign --armor --detach-sign --output "$1/repodata/repomd.xml.asc" -- "$1/repodata/repomd.xml"
}

# release_date PACKAGES: the date of the sources that the packages folder PACKAGES was built
# at, its .rpm files' build time.
release_date() {
  local rpms=("$1"/*.rpm)
  [[ -f ${rpms[0]-} ]] || {
    echo "no .rpm in $1, whose build time is the date of the sources" >&2
    return 1
  }
  rpm -qp --nosignature --qf '%{BUILDTIME}' "${rpms[0]}"
}
# write_zip TREE ZIP DATE: the Windows archive ZIP of the folder TREE, as the build writes it,
# at the date DATE.
write_zip() {
  SOURCE_DATE_EPOCH=$3 cmake -DPAIR_ZIP_TREE="$1" -DPAIR_ZIP="$2" \
    -P "$(dirname "${BASH_SOURCE[0]}")/../cmake/reproducible_package.cmake"
}

# one_byte FILE [SED]: changes one byte of FILE, the middle one or the one the sed script
# changes, and fails unless exactly one byte changed.
one_byte() {
  local size byte
  cp "$1" "$1.original"
  if (($# == 2)); then
    sed -i "$2" "$1"
  else
    size=$(stat -c %s "$1")
    byte=$(od -An -tu1 -j $((size / 2)) -N 1 "$1" | tr -d ' ')
    printf '%b' "\\$(printf '%03o' $(((byte + 1) % 256)))" |
      dd of="$1" bs=1 seek=$((size / 2)) conv=notrunc status=none
  fi
  (($(cmp -l "$1.original" "$1" | wc -l) == 1)) && rm "$1.original"
}

# The commands a document shows, for the tests that run them from the document itself: in a
# Markdown document, the ```sh block right after a line "<!-- test: NAME -->".
# document_block FILE NAME: that block's lines; fails when there is none.
document_block() {
  awk -v marker="<!-- test: $2 -->" '
    inside && $0 == "```" { exit }
    inside { print; next }
    $0 == marker && (getline line) > 0 && line == "```sh" { inside = found = 1 }
    END { exit !found }' "$1"
}
# document_blocks FILE: the names of its blocks, one a line.
document_blocks() {
  sed -n 's/^<!-- test: \(.*\) -->$/\1/p' "$1"
}
# block_script FILE NAME [STEP]: the block as a bash script that runs it as a user does, but
# for sudo, dropped, since the tests run as root: the first line that fails ends it, with its
# status. With STEP, only the block's lines that end in "# STEP".
block_script() {
  local lines line
  lines=$(document_block "$1" "$2") || {
    echo "$1 has no block $2" >&2
    return 1
  }
  if (($# == 3)); then
    lines=$(grep -- "# $3\$" <<<"$lines") || {
      echo "$1's block $2 has no line for $3" >&2
      return 1
    }
  fi
  cat <<'SCRIPT'
ok() { local status=$?; ((status == 0)) || exit "$status"; }
SCRIPT
  while IFS= read -r line; do
    printf '%s\nok\n' "${line//sudo /}"
  done <<<"$lines"
}
