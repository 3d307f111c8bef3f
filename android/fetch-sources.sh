#!/usr/bin/env bash
# Fetches the source releases the phone build compiles (into app/jni/third_party/)
# and SDL's Java half (into app/src/main/java/org/libsdl/), at the versions the
# desktop build uses. Nothing fetched is kept in the repository.
#
# Every archive is checked against its SHA-256 in sources.sha256. An archive
# without a recorded sum is refused unless --record is given: then its sum is
# written to sources.sha256, to be reviewed and committed, and is checked on
# every later fetch.
set -euo pipefail
cd "$(dirname "$0")"

record=false
[[ "${1:-}" == "--record" ]] && record=true

# name|version|url (each archive unpacks to one top folder)
sources=(
  "SDL2|2.26.5|https://github.com/libsdl-org/SDL/releases/download/release-2.26.5/SDL2-2.26.5.tar.gz"
  "SDL2_mixer|2.6.2|https://github.com/libsdl-org/SDL_mixer/releases/download/release-2.6.2/SDL2_mixer-2.6.2.tar.gz"
  "freetype|2.12.1|https://download.savannah.gnu.org/releases/freetype/freetype-2.12.1.tar.xz"
  "libpng|1.6.39|https://download.sourceforge.net/libpng/libpng-1.6.39.tar.xz"
  "bullet3|3.24|https://github.com/bulletphysics/bullet3/archive/refs/tags/3.24.tar.gz"
  "curl|7.88.1|https://curl.se/download/curl-7.88.1.tar.xz"
  "json|3.11.2|https://github.com/nlohmann/json/archive/refs/tags/v3.11.2.tar.gz"
  "CLI11|2.3.1|https://github.com/CLIUtils/CLI11/archive/refs/tags/v2.3.1.tar.gz"
)

sums=sources.sha256
touch "$sums"
third=app/jni/third_party
downloads="$third/.downloads"
mkdir -p "$downloads"

for entry in "${sources[@]}"; do
  IFS='|' read -r name version url <<<"$entry"
  archive="$downloads/$name-$version.${url##*.}"
  if [[ -f "$third/$name/.version" && "$(cat "$third/$name/.version")" == "$version" ]]; then
    continue
  fi
  echo "fetching $name $version"
  curl --fail --location --silent --show-error --proto '=https' --tlsv1.2 -o "$archive.part" "$url"
  mv "$archive.part" "$archive"
  actual=$(sha256sum "$archive" | cut -d' ' -f1)
  expected=$(awk -v n="$name-$version" '$2 == n { print $1 }' "$sums")
  if [[ -z "$expected" ]]; then
    if ! $record; then
      echo "no recorded SHA-256 for $name $version (got $actual); check it and run again with --record" >&2
      exit 1
    fi
    echo "$actual $name-$version" >>"$sums"
    echo "recorded $name $version: $actual (review and commit $sums)"
  elif [[ "$actual" != "$expected" ]]; then
    echo "SHA-256 of $name $version is $actual, not the recorded $expected: refusing it" >&2
    exit 1
  fi
  rm -rf "${third:?}/$name" "$third/.unpack"
  mkdir -p "$third/.unpack"
  tar -xf "$archive" -C "$third/.unpack"
  mv "$third/.unpack"/* "$third/$name"
  rmdir "$third/.unpack"
  echo "$version" >"$third/$name/.version"
done

# SDL's activity and helpers, from the same release as libSDL2.so.
java=app/src/main/java/org/libsdl/app
rm -rf "$java"
mkdir -p "$java"
cp "$third/SDL2/android-project/app/src/main/java/org/libsdl/app/"*.java "$java/"
echo "sources ready in $third"
