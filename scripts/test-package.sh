#!/usr/bin/env bash
# Builds the Debian package and installs it the way a user on a fresh Debian 12 system would:
# into a clean root made with debootstrap, with apt resolving the dependencies the package
# declares. Then starts the installed program there under Xvfb with a new home folder, checks
# that its window comes up with its page, removes the package and checks that nothing of it is
# left outside the user's data folder. Prints the package's figures and ends with
# "package: ok" or "package: FAILED (...)".
#   KELVARN_BUILD=dir               build folder to package (default build/)
#   KELVARN_CLEAN_ROOT_CACHE=dir    where the bare debootstrap result is kept between runs as a
#                                   tarball (default /var/tmp/kelvarn-clean-root); every run
#                                   still unpacks a fresh root from it
#   KELVARN_PACKAGE_ARTIFACTS=dir   where the window's screenshot and the logs go
#                                   (default build/package-test)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
if ((EUID != 0)); then exec sudo --preserve-env=KELVARN_BUILD,KELVARN_CLEAN_ROOT_CACHE,KELVARN_PACKAGE_ARTIFACTS "$0" "$@"; fi
source scripts/lib/xvfb.sh

build=$(realpath "${KELVARN_BUILD:-build}")
cache=${KELVARN_CLEAN_ROOT_CACHE:-/var/tmp/kelvarn-clean-root}
artifacts=${KELVARN_PACKAGE_ARTIFACTS:-$build/package-test}
suite=bookworm
user=tester
started=$SECONDS

work=$(mktemp -d "${TMPDIR:-/tmp}/kelvarn-package.XXXXXX")
root="$work/root"
program_pid=""
mounted=()

cleanup() {
  if [[ -n "$program_pid" ]]; then kill "$program_pid" 2>/dev/null || true; fi
  stop_xvfb
  # Anything the program left running in the root holds its mounts.
  if [[ -d "$root" ]]; then
    for pid in $(ls /proc | grep -E '^[0-9]+$'); do
      if [[ "$(readlink "/proc/$pid/root" 2>/dev/null)" == "$root" ]]; then kill -9 "$pid" 2>/dev/null || true; fi
    done
  fi
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" 2>/dev/null || true; done
  # Never into a mount that is still there: /dev and the X sockets are the host's own.
  rm -rf --one-file-system "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

fail() {
  echo "package: FAILED ($*)"
  exit 1
}
phase() { printf '\n=== %s (%ds)\n' "$*" $((SECONDS - started)); }
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"; }
mount_in_root() {
  mkdir -p "$root$2"
  mount "${@:3}" "$1" "$root$2"
  mounted+=("$root$2")
}

phase "building the package"
cmake --build "$build" -j"${KELVARN_JOBS:-2}" >/dev/null
rm -f "$build"/kelvarn_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/kelvarn_*.deb)
echo "package: $(basename "$deb")"

phase "checking the package's files"
# What the desktop and the software centres look for, as they will read it once installed. The
# screenshot's URL is not fetched (--no-net): it is checked where the image is published.
dpkg-deb -x "$deb" "$work/unpacked"
for file in usr/bin/kelvarn usr/share/applications/com.kelvarn.app.desktop \
  usr/share/metainfo/com.kelvarn.app.metainfo.xml usr/share/icons/hicolor/256x256/apps/kelvarn.png; do
  [[ -f "$work/unpacked/$file" ]] || fail "the package has no /$file"
done
desktop-file-validate "$work/unpacked/usr/share/applications/com.kelvarn.app.desktop" ||
  fail "desktop-file-validate refuses the package's desktop entry"
appstreamcli validate --no-net --pedantic "$work/unpacked/usr/share/metainfo/com.kelvarn.app.metainfo.xml" ||
  fail "appstreamcli refuses the package's metainfo"

phase "making a clean Debian 12 root"
# The mirrors apt already uses here, for the release and its updates and security fixes: the
# program is built against the libraries those carry.
mapfile -t sources < <(apt-get indextargets --format '$(SITE) $(RELEASE)' 'Identifier: Packages' |
  awk -v s="$suite" '$2 == s || $2 == s "-updates" || $2 == s "-security"' | sort -u)
mirror=$(printf '%s\n' "${sources[@]}" | awk -v s="$suite" '$2 == s {print $1; exit}')
[[ -n "$mirror" ]] || fail "apt has no source for $suite"
mkdir -p "$cache"
tarball="$cache/$suite-minbase.tgz"
if [[ ! -s "$tarball" ]]; then
  debootstrap --variant=minbase --make-tarball="$tarball.part" "$suite" "$work/download" "$mirror" >"$work/debootstrap.log" 2>&1 ||
    { tail -20 "$work/debootstrap.log"; fail "debootstrap could not fetch $suite"; }
  mv "$tarball.part" "$tarball"
fi
debootstrap --variant=minbase --unpack-tarball="$tarball" "$suite" "$root" "$mirror" >"$work/debootstrap.log" 2>&1 ||
  { tail -20 "$work/debootstrap.log"; fail "debootstrap could not make the root"; }
for source in "${sources[@]}"; do echo "deb $source main"; done >"$root/etc/apt/sources.list"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount_in_root proc /proc -t proc
mount_in_root sysfs /sys -t sysfs
mount_in_root /dev /dev --bind
mount_in_root devpts /dev/pts -t devpts
mount_in_root tmpfs /dev/shm -t tmpfs
in_root useradd --create-home --shell /bin/sh "$user"
in_root apt-get update -qq >/dev/null || fail "apt-get update in the root"

# What the root holds before the package, to compare with what it holds after its removal.
snapshot() {
  (cd "$root" && find . -xdev \( -path ./proc -o -path ./sys -o -path ./dev -o -path ./tmp -o -path ./run \
    -o -path ./var/cache -o -path ./var/log -o -path ./var/lib/apt -o -path ./var/lib/dpkg \
    -o -path "./home/$user" \) -prune -o -print | sort)
}
snapshot >"$work/before"

phase "installing the package with apt"
cp "$deb" "$root/tmp/"
in_root apt-get install -y --no-install-recommends "/tmp/$(basename "$deb")" >"$work/install.log" 2>&1 ||
  { tail -30 "$work/install.log"; fail "apt could not install the package"; }
grep -E 'newly installed|Need to get|After this operation' "$work/install.log" || true
rm "$root/tmp/$(basename "$deb")"
in_root dpkg -L kelvarn | sort >"$work/package-files"
in_root test -x /usr/bin/kelvarn || fail "/usr/bin/kelvarn is not installed"
version=$(in_root kelvarn --version)
echo "kelvarn --version in the root: $version"

phase "starting the installed program under Xvfb with a new home folder"
start_xvfb "$work" || fail "Xvfb did not start"
mount_in_root /tmp/.X11-unix /tmp/.X11-unix --bind
mkdir -p "$artifacts"
runtime=/tmp/runtime-$user
in_root install -d -m 700 -o "$user" -g "$user" "$runtime"
chroot --userspec="$user:$user" "$root" /usr/bin/env -i PATH=/usr/bin:/bin LANG=C.UTF-8 HOME="/home/$user" \
  DISPLAY="$XVFB_DISPLAY" XDG_RUNTIME_DIR="$runtime" NO_AT_BRIDGE=1 kelvarn >"$artifacts/program.log" 2>&1 &
program_pid=$!
window=""
for ((i = 0; i < 300; i++)); do
  window=$(DISPLAY=$XVFB_DISPLAY xdotool search --onlyvisible --name '^Kelvarn$' 2>/dev/null | head -1 || true)
  [[ -n "$window" ]] && break
  kill -0 "$program_pid" 2>/dev/null || { cat "$artifacts/program.log"; fail "the program ended at start"; }
  sleep 0.2
done
[[ -n "$window" ]] || fail "no window titled Kelvarn appeared"
echo "window: $(DISPLAY=$XVFB_DISPLAY xwininfo -id "$window" | grep -E 'Width|Height' | tr -s ' ' | tr '\n' ' ')"

# The page is up when the window shows its dark background (a web view without its page stays
# white) crossed by the lines of its title bar and its sections: the page's "Loading..." screen
# has the background alone. Lines, not text: the title bar's mark is a glyph that a bare system
# may have no font for.
background='#0f0f11'
share() { convert "$1" -alpha off -fuzz 6% -fill black +opaque "$2" -fill white -opaque "$2" -format '%[fx:mean]' info:; }
# Rows of the image that are at least nine tenths not the background.
rows_across() {
  local height
  height=$(identify -format '%h' "$1")
  convert "$1" -alpha off -fuzz 6% -fill white +opaque "$2" -fill black -opaque "$2" -colorspace gray \
    -scale "1x$height!" -depth 8 txt:- | awk -F'[(),:]' 'NR > 1 && $4 + 0 > 0.9 * 255 {n++} END {print n + 0}'
}
page=""
dark=0
lines=0
for ((i = 0; i < 150; i++)); do
  DISPLAY=$XVFB_DISPLAY import -window "$window" "$artifacts/panel.png" 2>/dev/null || true
  if [[ -s "$artifacts/panel.png" ]]; then
    dark=$(share "$artifacts/panel.png" "$background")
    lines=$(rows_across "$artifacts/panel.png" "$background")
    if awk -v d="$dark" -v l="$lines" 'BEGIN { exit !(d > 0.5 && l >= 3) }'; then page=yes; break; fi
  fi
  sleep 0.2
done
[[ -n "$page" ]] || { cat "$artifacts/program.log"; fail "the window did not show its page (background share $dark, $lines lines across)"; }
echo "page shown: background share $dark, $lines lines across; screenshot $artifacts/panel.png"
kill "$program_pid" 2>/dev/null || true
wait "$program_pid" 2>/dev/null || true
program_pid=""
sleep 1
data_folder="/home/$user/.local/share/com.kelvarn.app"
echo "user data folder after the run: $(in_root ls -A "$data_folder" 2>/dev/null | tr '\n' ' ')"
echo "runtime folder after the run: $(cd "$root$runtime" && find . -mindepth 1 | tr '\n' ' ')"

phase "removing the package"
in_root apt-get purge -y kelvarn >"$work/purge.log" 2>&1 || { tail -20 "$work/purge.log"; fail "apt could not remove the package"; }
in_root apt-get autoremove --purge -y >>"$work/purge.log" 2>&1 || fail "apt could not remove the dependencies"
left=()
while read -r file; do
  [[ -e "$root$file" && ! -d "$root$file" ]] && left+=("$file")
done <"$work/package-files"
((${#left[@]} == 0)) || fail "files of the package are left: ${left[*]}"
# The user's own folders are not the package's: the home, and the session's runtime folder (which
# holds the one-panel lock and goes at logout).
named=$(cd "$root" && find . -xdev \( -path ./proc -o -path ./sys -o -path ./dev -o -path "./home/$user" \
  -o -path ".$runtime" \) -prune -o -iname '*kelvarn*' -print)
[[ -z "$named" ]] || fail "left behind: $named"
snapshot >"$work/after"
extra=$(comm -13 "$work/before" "$work/after" | wc -l)
echo "nothing of the package is left; $extra other new paths left by its dependencies' own scripts:"
comm -13 "$work/before" "$work/after" | head -20

phase "figures"
installed_kib=$(dpkg-deb -f "$deb" Installed-Size)
deps=$(dpkg-deb -f "$deb" Depends)
echo "package file: $(du -k "$deb" | cut -f1) KiB ($(stat -c %s "$deb") bytes)"
echo "installed size of the package: $installed_kib KiB"
echo "declared dependencies: $deps"
echo "with its dependencies on a bare Debian 12: $(grep -E 'newly installed' "$work/install.log")"
echo "  $(grep -E 'Need to get' "$work/install.log")"
echo "  $(grep -E 'After this operation' "$work/install.log")"
echo "script time: $((SECONDS - started)) s"
echo "package: ok"
