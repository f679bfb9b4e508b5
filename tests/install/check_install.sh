#!/usr/bin/env bash
# Installs the build into a fresh prefix, checks that every file lands in its standard
# place, that the installed program runs, and that the desktop entry and the AppStream
# metadata pass their validators; then makes the Debian package and checks it with lintian.
# Usage: check_install.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
id=org.wavelore.Wavelore
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

expected=(
  bin/wavelore
  bin/wavelore-sim
  share/wavelore/icon_48x48.png
  share/applications/$id.desktop
  share/metainfo/$id.metainfo.xml
  share/icons/hicolor/scalable/apps/$id.svg
  share/doc/wavelore/copyright
  share/doc/wavelore/changelog.gz
  share/man/man1/wavelore.1.gz
  share/man/man1/wavelore-sim.1.gz
)
for size in 16 32 48 64 128 256; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/$id.png")
done
status=0
for file in "${expected[@]}"; do
  if [ ! -s "$prefix/$file" ]; then
    echo "not installed: $file"
    status=1
  fi
done
for program in wavelore wavelore-sim; do
  [ -x "$prefix/bin/$program" ] || { echo "not executable: bin/$program"; status=1; }
done
((status == 0)) || exit 1

actual=$("$prefix/bin/wavelore" --version)
[ "$actual" = "Wavelore $version" ] || { echo "installed program says '$actual'"; exit 1; }

# The entry names an icon that is installed and the metadata names this release.
grep -qx "Icon=$id" "$prefix/share/applications/$id.desktop" || { echo "desktop entry names another icon"; exit 1; }
grep -q "<release version=\"$version\"" "$prefix/share/metainfo/$id.metainfo.xml" ||
  { echo "metadata does not name release $version"; exit 1; }

desktop-file-validate "$prefix/share/applications/$id.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml"

# The changelog is kept with the version: its newest entry names this release.
newest=$(gzip -dc "$prefix/share/doc/wavelore/changelog.gz" | head -1)
[[ "$newest" == "wavelore ($version) "* ]] || { echo "changelog's newest entry is '$newest', not $version"; exit 1; }
# The manual pages tell the options the programs take today.
gzip -dc "$prefix/share/man/man1/wavelore.1.gz" | grep -q -- 'simulate' || { echo "wavelore.1 does not tell --simulate"; exit 1; }

package_dir="$prefix/package"
mkdir -p "$package_dir"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$package_dir" >/dev/null
package=$(ls "$package_dir"/wavelore_"$version"_*.deb)
# Errors and warnings fail; the informational tags do not.
lintian --fail-on error,warning --suppress-tags-from-file /dev/null "$package"
echo "installed, validated and packaged under $prefix"
