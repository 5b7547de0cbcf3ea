#!/usr/bin/env bash
# Rebakes assets/fonts from nothing: installs the baker's Debian packages when missing, fetches the
# eight faces' npm packages into a temporary folder, checks every font file's SHA-256, builds the
# baker and lets it rewrite the atlases, glyph tables, kerning tables and the face list (faces.inc),
# then copies the fonts' licences. The result is byte-for-byte what is committed.
#
#   bash tools/fontbake/bake.sh
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)
out="$repo/assets/fonts"

need=()
for pkg in cmake ninja-build g++ pkg-config libfreetype-dev libharfbuzz-dev libpng-dev \
  libpolyclipping-dev; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || need+=("$pkg")
done
# npm may come with a Node.js that was not installed as Debian's npm package.
command -v npm >/dev/null || need+=(npm)
if ((${#need[@]} > 0)); then
  sudo=""
  if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
  echo "bake: installing ${need[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
  $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# folder name in the fonts tree -> npm package@version
packages=(
  "archivo @expo-google-fonts/archivo@0.4.2"
  "inter @expo-google-fonts/inter@0.4.2"
  "anton @expo-google-fonts/anton@0.4.2"
  "league-gothic @expo-google-fonts/league-gothic@0.4.2"
  "kanit @expo-google-fonts/kanit@0.4.1"
  "barlow @expo-google-fonts/barlow@0.4.1"
  "montserrat @expo-google-fonts/montserrat@0.4.2"
)
mkdir -p "$work/npm" "$work/fonts"
for line in "${packages[@]}"; do
  read -r folder package <<<"$line"
  tarball=$(cd "$work/npm" && npm pack --silent "$package" | tail -n 1)
  mkdir -p "$work/fonts/$folder"
  tar -xzf "$work/npm/$tarball" -C "$work/fonts/$folder" --strip-components=1
done

# Every file the baker reads, with its SHA-256.
(cd "$work/fonts" && sha256sum --check --quiet) <<'SUMS'
da5bbe6b46a9d1e47128a4b2f3956b7867832902b337884d96080745f785fc7b  archivo/900Black/Archivo_900Black.ttf
6e897cf60256b823bd1c69d62aab9c2950a5ad08ca4f4effd47cc911ce7b54c4  archivo/600SemiBold/Archivo_600SemiBold.ttf
1361749967ed6df22a31a2f320153a931b4154d7e3755d05fb98ed76bd35cb8c  inter/900Black/Inter_900Black.ttf
fbe825cbfc749317f57a1433d3905aa9d3f388732fd29b8e8a36f34845e3bc3e  inter/700Bold/Inter_700Bold.ttf
a414b48aa577ef2c62ebb135341ddeef33ee26a4f5dc9f787f93c1aab08ebb50  inter/400Regular/Inter_400Regular.ttf
97aae409210d255fb3b92f18c8af2ed14941e10a1ee134a35bb91f52086de1d0  anton/400Regular/Anton_400Regular.ttf
d28a425c063a599d56fb6605770d6e17bf0e8829a804dde9347ecb9756a03b2c  league-gothic/400Regular/LeagueGothic_400Regular.ttf
e8790fbe8e93d23c131c554380dfad5288a5666f9ad1b3f69ea67318ef40d3e3  kanit/900Black_Italic/Kanit_900Black_Italic.ttf
cbca36a4ec89242c454070f2e068580d34c90a35436da535d43eeb133a10f542  barlow/900Black_Italic/Barlow_900Black_Italic.ttf
0630ee6bc069c14d288cdec9e35227e140dd9272dd43db3e54a0e78ea3db3052  montserrat/900Black_Italic/Montserrat_900Black_Italic.ttf
575c2de1bc12d3ee93ad01a4fe1acabe2254cdbf6f57f854753ce1788ca1e332  montserrat/100Thin_Italic/Montserrat_100Thin_Italic.ttf
SUMS

cmake -S "$here" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/build" -j 2 >/dev/null
mkdir -p "$out/licences"
"$work/build/fontbake" "$work/fonts" "$out"

# The SIL Open Font License of each family, as its package ships it.
cp "$work/fonts/archivo/LICENSE_FONT" "$out/licences/Archivo-OFL.txt"
cp "$work/fonts/inter/LICENSE_FONT" "$out/licences/Inter-OFL.txt"
cp "$work/fonts/anton/LICENSE_FONT" "$out/licences/Anton-OFL.txt"
cp "$work/fonts/league-gothic/LICENSE_FONT" "$out/licences/LeagueGothic-OFL.txt"
cp "$work/fonts/kanit/LICENSE_FONT" "$out/licences/Kanit-OFL.txt"
cp "$work/fonts/barlow/LICENSE_FONT" "$out/licences/Barlow-OFL.txt"
cp "$work/fonts/montserrat/LICENSE_FONT" "$out/licences/Montserrat-OFL.txt"
echo "bake: assets/fonts rewritten" >&2
