#!/usr/bin/env bash
# Builds the third-party libraries of the Windows build (libcurl with Schannel,
# libzip, pugixml, GoogleTest, OpenSSL, and libxml2 with xmlsec for the signed
# XML flows) as static
# x86_64 MinGW-w64 libraries from Debian's own source packages, into a cache
# outside the work tree, and prints the prefix as the last line of stdout (pass
# it as -DKV_WINDOWS_DEPS=...).
#
# A second run with the same source versions only prints the prefix. Works as
# root and through sudo (apt-get runs to install what is missing and to enable
# Debian's source indexes).
#
#   KV_WINDOWS_DEPS_CACHE  folder holding one prefix per key
#                          (default ${XDG_CACHE_HOME:-$HOME/.cache}/kormavale/windows-deps)
set -euo pipefail

# Bumped whenever the way the libraries are configured changes, so that an old
# cache with the same source versions is not taken for the new one.
recipe=3

repo=$(cd "$(dirname "$0")/../.." && pwd)
toolchain=$repo/cmake/mingw-w64-x86_64.cmake
cache_root=${KV_WINDOWS_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kormavale/windows-deps}
sources=(curl libzip pugixml googletest openssl libxml2 xmlsec1)
# The machine is shared with other builds.
jobs=2

say() { echo "windows-deps: $*" >&2; }
if [ "$(id -u)" -eq 0 ]; then sudo_cmd=(); else sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive

# --- Host packages ----------------------------------------------------------
packages=(
  dpkg-dev xz-utils cmake ninja-build pkg-config make perl
  gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  mingw-w64-x86-64-dev libz-mingw-w64-dev
)
# The package indexes against the sources as they are now: "as-found" (what
# the machine had), "fresh" (updated since the last change) or "stale" (a
# source entry below changed after the last update, whatever ran before it).
indexes=as-found
apt_update() {
  say "apt-get update"
  "${sudo_cmd[@]}" apt-get update -qq >&2
  indexes=fresh
}
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null | awk '/ install ok installed$/ { print $1 }' || true)
missing=()
for p in "${packages[@]}"; do
  grep -qx "$p" <<<"$installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  apt_update
  say "installing ${missing[*]}"
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi

# --- Debian source indexes --------------------------------------------------
# deb-src entries mirroring the machine's Debian "deb" entries, in a file of our
# own so that the machine's files stay as they are. Only Debian's archive is
# taken: other repositories (vendors' ones) rarely publish sources.
src_822=/etc/apt/sources.list.d/kormavale-deb-src.sources
src_list=/etc/apt/sources.list.d/kormavale-deb-src.list
debian_uri='debian\.org|/debian(-security|-ports)?/?$'

# deb822 stanzas (*.sources): prints the deb-src stanzas to write; exit status 3
# when an enabled Debian deb-src stanza exists already.
deb822_src() {
  awk -v uri_re="$debian_uri" '
    function flush(   i, line, name, value, types, uris, enabled, has_deb, has_src) {
      if (nlines == 0) return
      types = ""; uris = ""; enabled = "yes"
      for (i = 1; i <= nlines; i++) {
        line = lines[i]
        if (line ~ /^[A-Za-z][A-Za-z0-9-]*:/) {
          name = tolower(substr(line, 1, index(line, ":") - 1))
          value = substr(line, index(line, ":") + 1)
          if (name == "types") types = " " value " "
          else if (name == "uris") uris = value
          else if (name == "enabled") enabled = tolower(value)
        }
      }
      gsub(/[ \t]+/, " ", types)
      has_deb = index(types, " deb ") > 0
      has_src = index(types, " deb-src ") > 0
      if (enabled ~ /no/ || uris !~ uri_re) { nlines = 0; return }
      if (has_src) found_src = 1
      if (has_deb && !has_src) {
        for (i = 1; i <= nlines; i++) {
          line = lines[i]
          if (tolower(line) ~ /^types:/) line = "Types: deb-src"
          print line
        }
        print ""
      }
      nlines = 0
    }
    FNR == 1 { flush() }
    /^#/ { next }
    /^[ \t]*$/ { flush(); next }
    { lines[++nlines] = $0 }
    END { flush(); exit found_src ? 3 : 0 }
  ' "$@"
}

# One-line entries (sources.list, *.list): same contract as deb822_src.
oneline_src() {
  awk -v uri_re="$debian_uri" '
    {
      sub(/#.*/, "")
      if ($1 != "deb" && $1 != "deb-src") next
      uri_field = 2
      if ($2 ~ /^\[/) { for (uri_field = 2; uri_field <= NF && $uri_field !~ /\]$/; uri_field++); uri_field++ }
      if ($uri_field !~ uri_re) next
      if ($1 == "deb-src") { found_src = 1; next }
      sub(/^[ \t]*deb[ \t]/, "deb-src ")
      print
    }
    END { exit found_src ? 3 : 0 }
  ' "$@"
}

ensure_deb_src() {
  local f files_822=() files_list=() want_822 want_list status_822=0 status_list=0
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && [ "$f" != "$src_822" ] && files_822+=("$f")
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && [ "$f" != "$src_list" ] && files_list+=("$f")
  done
  want_822=""; want_list=""
  if ((${#files_822[@]})); then want_822=$(deb822_src "${files_822[@]}") || status_822=$?; fi
  if ((${#files_list[@]})); then want_list=$(oneline_src "${files_list[@]}") || status_list=$?; fi
  if [ "$status_822" -eq 3 ] || [ "$status_list" -eq 3 ]; then
    return 0 # the machine has Debian's sources enabled already
  fi
  [ "$status_822" -eq 0 ] && [ "$status_list" -eq 0 ] || { say "cannot read the apt sources"; exit 1; }
  [ -n "$want_822$want_list" ] || { say "no Debian archive among the apt sources"; exit 1; }
  write_src_file "$src_822" "$want_822"
  write_src_file "$src_list" "$want_list"
  [ "$indexes" != stale ] || apt_update
}

write_src_file() { # file, content (empty: no such file); a change makes the indexes stale
  local file=$1 content=$2
  if [ -n "$content" ]; then
    content="# Written by kormavale's scripts/windows/deps.sh: Debian's source packages.
$content"
    if [ ! -f "$file" ] || [ "$(cat "$file")" != "$content" ]; then
      say "writing $file"
      printf '%s\n' "$content" | "${sudo_cmd[@]}" tee "$file" >/dev/null
      indexes=stale
    fi
  elif [ -f "$file" ]; then
    "${sudo_cmd[@]}" rm -f "$file"
    indexes=stale
  fi
}
ensure_deb_src

# --- Cache key ---------------------------------------------------------------
# The newest version of each source package in the local indexes, which is the
# one apt-get source would fetch; no network needed for a cached run. The older
# ones known are kept too: a mirror may list a security update whose source
# files it does not serve.
declare -A version known_versions
newest_first() { # versions...: prints them one a line, the newest first
  local sorted=() v i
  for v in "$@"; do
    for ((i = ${#sorted[@]}; i > 0; i--)); do
      dpkg --compare-versions "$v" gt "${sorted[i - 1]}" || break
      sorted[i]=${sorted[i - 1]}
    done
    sorted[i]=$v
  done
  printf '%s\n' "${sorted[@]}"
}
read_versions() { # sets known_versions (newest first) and version (the newest)
  local pkg ver s
  version=()
  known_versions=()
  while read -r pkg ver; do
    known_versions[$pkg]+=" $ver"
  done < <(apt-cache showsrc --only-source "${sources[@]}" 2>/dev/null |
             awk '/^Package:/ { p = $2 } /^Version:/ { print p, $2 }' | sort -u)
  for s in "${sources[@]}"; do
    [ -n "${known_versions[$s]:-}" ] || return 1
    known_versions[$s]=$(newest_first ${known_versions[$s]} | tr '\n' ' ')
    version[$s]=${known_versions[$s]%% *}
  done
}
if ! read_versions; then
  [ "$indexes" = fresh ] || apt_update
  read_versions || { say "apt knows no source package for one of: ${sources[*]}"; exit 1; }
fi
compiler=$(dpkg-query -W -f='${Version}' gcc-mingw-w64-x86-64-posix)
key=""
# Epochs left out as in Debian's own file names.
for s in "${sources[@]}"; do key+="$s-${version[$s]#*:}_"; done
key+="mingw-gcc-${compiler}_r$recipe"
prefix=$cache_root/$key
partial=$prefix.partial

mkdir -p "$cache_root"
# Two builds at once (two work trees, same cache) wait for each other instead of
# both building into the same .partial folder.
exec 9>"$cache_root/.lock"
flock 9
if [ -d "$prefix" ]; then
  say "cached: $prefix"
  echo "$prefix"
  exit 0
fi

# --- Build -------------------------------------------------------------------
work=$(mktemp -d "${TMPDIR:-/tmp}/kv-windows-deps.XXXXXX")
current_log=""
finish() {
  local status=$?
  if [ "$status" -ne 0 ]; then
    if [ -n "$current_log" ] && [ -f "$current_log" ]; then
      say "failed; last lines of $(basename "$current_log"):"
      tail -n 40 "$current_log" >&2
    fi
    rm -rf "$partial"
  fi
  rm -rf "$work"
  exit "$status"
}
trap finish EXIT
rm -rf "$partial"
mkdir -p "$partial"

if [ "$(id -u)" -eq 0 ]; then
  # apt drops to its _apt user to download unless that user cannot write here;
  # the temporary folder is private, so say it once instead of warning on each file.
  apt_source=(apt-get -o APT::Sandbox::User=root source)
else
  apt_source=(apt-get source)
fi

# The version each library was built from (SOURCES.txt): the newest one apt
# offers, or the next one when the mirror does not serve the newest's files.
# The cache key stays that of the newest, so the fallback is not rebuilt on
# every run.
declare -A built_version
fetch() { # source package; sets tree to its unpacked, patched source
  local s=$1 dir=$work/src/$1 v
  current_log=$work/$s-fetch.log
  for v in ${known_versions[$s]}; do
    say "fetching $s $v"
    rm -rf "$dir"
    mkdir -p "$dir"
    if (cd "$dir" && "${apt_source[@]}" --only-source "$s=$v") >"$current_log" 2>&1; then
      built_version[$s]=$v
      tree=$(find "$dir" -mindepth 1 -maxdepth 1 -type d)
      return 0
    fi
    say "the source of $s $v cannot be fetched: $(grep -m1 '^E:' "$current_log" || tail -n 1 "$current_log")"
  done
  return 1
}

build() { # source package, source tree, CMake options...
  local s=$1 tree=$2; shift 2
  local bdir=$work/build/$s t0=$SECONDS
  [ -f "$tree/CMakeLists.txt" ] || { say "no CMakeLists.txt in the $s source"; return 1; }
  current_log=$work/$s-build.log
  say "building $s"
  {
    cmake -S "$tree" -B "$bdir" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
      -DKV_WINDOWS_DEPS="$partial" \
      -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$partial" \
      -DCMAKE_INSTALL_LIBDIR=lib \
      -DBUILD_SHARED_LIBS=OFF \
      "$@"
    cmake --build "$bdir" -j "$jobs"
    cmake --install "$bdir"
  } >"$current_log" 2>&1
  say "built $s in $((SECONDS - t0)) s"
}

start=$SECONDS

fetch curl
# Schannel and the Windows certificate store; the CA bundle paths are switched
# off since CMake would find Linux ones (/etc/ssl/certs) and bake them in.
build curl "$tree" \
  -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DENABLE_MANUAL=OFF -DPICKY_COMPILER=OFF \
  -DCURL_ENABLE_SSL=ON -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF \
  -DCURL_USE_MBEDTLS=OFF -DCURL_USE_BEARSSL=OFF -DCURL_USE_NSS=OFF -DCURL_USE_WOLFSSL=OFF \
  -DCURL_CA_BUNDLE=none -DCURL_CA_PATH=none \
  -DHTTP_ONLY=ON -DCURL_DISABLE_LDAP=ON -DCURL_DISABLE_LDAPS=ON \
  -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBSSH=OFF -DUSE_NGHTTP2=OFF \
  -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DUSE_LIBIDN2=OFF -DUSE_WIN32_IDN=OFF -DCURL_USE_LIBPSL=OFF \
  -DCURL_USE_GSSAPI=OFF -DENABLE_ARES=OFF -DCURL_ZLIB=ON

fetch libzip
build libzip "$tree" \
  -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF \
  -DENABLE_OPENSSL=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_COMMONCRYPTO=OFF \
  -DENABLE_WINDOWS_CRYPTO=ON \
  -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF

fetch pugixml
build pugixml "$tree" -DPUGIXML_BUILD_TESTS=OFF

fetch googletest
build googletest "$tree" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON \
  -Dgtest_build_tests=OFF -Dgmock_build_tests=OFF -Dgtest_build_samples=OFF

# The programs speak TLS through Schannel; OpenSSL serves the stand-in service
# and xmlsec's signatures from PKCS#12 files: its libraries without the command-line tool, the tests, engines
# or loadable modules. Its configuration folder is the usual one of MinGW
# builds, which only an administrator may create; the stand-in does not read
# a configuration anyway.
fetch openssl
current_log=$work/openssl-build.log
t0=$SECONDS
say "building openssl"
(
  cd "$tree"
  ./Configure mingw64 --cross-compile-prefix=x86_64-w64-mingw32- CC=gcc-posix CXX=g++-posix \
    no-shared no-tests no-legacy no-engine no-dso no-module \
    --prefix="$partial" --libdir=lib --openssldir="C:/Program Files/Common Files/SSL"
  make -j "$jobs" build_libs
  make install_dev
) >"$current_log" 2>&1
say "built openssl in $((SECONDS - t0)) s"

# libxml2 for schema validation and xmlsec's trees: no iconv (Windows has none;
# UTF-8, UTF-16 and the ISO-8859 families are built in), no network, no
# compressed input, no catalogs or loadable modules, no Python.
fetch libxml2
build libxml2 "$tree" \
  -DLIBXML2_WITH_PYTHON=OFF -DLIBXML2_WITH_ICONV=OFF -DLIBXML2_WITH_ICU=OFF \
  -DLIBXML2_WITH_LZMA=OFF -DLIBXML2_WITH_ZLIB=OFF -DLIBXML2_WITH_HTTP=OFF -DLIBXML2_WITH_FTP=OFF \
  -DLIBXML2_WITH_CATALOG=OFF -DLIBXML2_WITH_MODULES=OFF -DLIBXML2_WITH_PROGRAMS=OFF -DLIBXML2_WITH_TESTS=OFF

# xmlsec over that libxml2 and the OpenSSL above (its default back end), with
# the CNG one beside it for keys of the Windows certificate store; linked
# statically, so no back end is loaded at run time. XMLSEC_STATIC for its own
# sources too: without it each back end calls the core through dllimport.
fetch xmlsec1
current_log=$work/xmlsec1-build.log
t0=$SECONDS
say "building xmlsec1"
(
  cd "$tree"
  PKG_CONFIG_LIBDIR=$partial/lib/pkgconfig PKG_CONFIG_PATH= ./configure \
    --host=x86_64-w64-mingw32 CC=x86_64-w64-mingw32-gcc-posix CFLAGS="-O2 -DXMLSEC_STATIC" \
    --prefix="$partial" --libdir="$partial/lib" \
    --enable-static --disable-shared --disable-crypto-dl --disable-apps-crypto-dl \
    --disable-apps --disable-docs --disable-mans --without-libxslt \
    --with-openssl="$partial" --enable-mscng --disable-mscrypto \
    --without-nss --without-gnutls --without-gcrypt --with-default-crypto=openssl
  make -j "$jobs"
  make install
) >"$current_log" 2>&1
say "built xmlsec1 in $((SECONDS - t0)) s"

# --- Fix-ups of the installed files ------------------------------------------
current_log=""
# libzip's package config leaves out its ZLIB dependency (its own comment says
# so), which a static libzip::zip needs for ZLIB::ZLIB to exist in the consumer.
zipcfg=$partial/lib/cmake/libzip/libzip-config.cmake
if [ -f "$zipcfg" ] && ! grep -q '^find_dependency(ZLIB)' "$zipcfg"; then
  sed -i 's|^include("${CMAKE_CURRENT_LIST_DIR}/libzip-targets.cmake")|include(CMakeFindDependencyMacro)\nfind_dependency(ZLIB)\n&|' "$zipcfg"
fi
# curl 7.88's CMake writes into libcurl.pc the compiler's own runtime libraries,
# an absolute libz.a path, and no CURL_STATICLIB, without which curl.h declares
# every function dllimport: rewritten from what its CMake package exports.
curl_pc=$partial/lib/pkgconfig/libcurl.pc
curl_libs=$(grep -o 'LINK_ONLY:[A-Za-z0-9_:]*' "$partial/lib/cmake/CURL/CURLTargets.cmake" | sed 's/^LINK_ONLY://')
curl_private=$(grep -v '::' <<<"$curl_libs" | sed 's/^/-l/' | tr '\n' ' ')
curl_requires=$(grep -qx 'ZLIB::ZLIB' <<<"$curl_libs" && echo zlib || true)
sed -i -e 's|^Libs:.*|Libs: -L${libdir} -lcurl|' \
       -e "s|^Libs.private:.*|Libs.private: ${curl_private% }|" \
       -e 's|^Cflags:.*|Cflags: -I${includedir} -DCURL_STATICLIB|' "$curl_pc"
[ -z "$curl_requires" ] || echo "Requires.private: $curl_requires" >>"$curl_pc"

# xmlsec's package config keeps XMLSEC_STATIC (without it its headers declare
# every function dllimport) among the private flags, which CMake never asks
# for, and names libcrypto by path without its Windows libraries.
for pc in "$partial"/lib/pkgconfig/xmlsec1*.pc; do
  sed -i -e '/^Cflags.private:/d' -e 's|^Cflags:\(.*\)|Cflags:\1 -DXMLSEC_STATIC|' \
         -e 's|^Libs:.*|Libs: -L${libdir} -lxmlsec1-openssl -lxmlsec1|' \
         -e 's|^Requires:.*|& libcrypto|' "$pc"
done

# pkg-config files found from wherever the prefix lies, and no file may keep
# the path of the .partial folder.
partial_re=$(printf '%s' "$partial" | sed 's/[].[\\*^$|]/\\&/g')
for pc in "$partial"/lib/pkgconfig/*.pc; do
  sed -i -e "s|^prefix=.*|prefix=\${pcfiledir}/../..|" -e "/^prefix=/! s|$partial_re|\${prefix}|g" "$pc"
done
{ grep -rlIF "$partial" "$partial" || true; } | while read -r f; do sed -i "s|$partial_re|$prefix|g" "$f"; done
if grep -rqIF "$partial" "$partial"; then say "installed files still name $partial"; exit 1; fi

{
  echo "Built by kormavale's scripts/windows/deps.sh, recipe $recipe, in $((SECONDS - start)) s."
  for s in "${sources[@]}"; do echo "$s ${built_version[$s]}"; done
  echo "gcc-mingw-w64-x86-64-posix $compiler"
} >"$partial/SOURCES.txt"

mv "$partial" "$prefix"
say "built in $((SECONDS - start)) s: $prefix"
echo "$prefix"
