#!/usr/bin/env bash
# Installs the build into a fresh prefix, checks that every file lands in its standard
# place, that the installed program runs, and that the desktop entry and the AppStream
# metadata pass their validators.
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
echo "installed and validated under $prefix"
