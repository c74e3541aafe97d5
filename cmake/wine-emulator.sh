#!/bin/sh
# Runs a Windows program under Wine for ctest and gtest_discover_tests
# (CMAKE_CROSSCOMPILING_EMULATOR). Values already in the environment win.
#
# WINEDEBUG=-all: Wine's fixme/err chatter would mix with the program's output,
#   and Debian's wine script prints a "wine32 is missing" hint on every start otherwise.
# WINEDLLOVERRIDES: a new Wine prefix offers to download Mono and Gecko; with no
#   network and no display that only costs time, and the programs need neither.
# WINEARCH: only wine64 is installed; a 32-bit prefix could not start anything.
: "${WINEDEBUG:=-all}"
: "${WINEDLLOVERRIDES:=mscoree,mshtml=}"
: "${WINEARCH:=win64}"
export WINEDEBUG WINEDLLOVERRIDES WINEARCH

# Wine's own processes (services.exe, explorer.exe...) start with the first
# program a Wine server runs, inherit its standard streams and live as long as
# the server: ctest would wait on them for the test that happened to be first.
# So the prefix and the server are set up here by programs whose streams go
# nowhere, once, under a lock since ctest -j starts tests side by side (a lock
# Wine's processes must not inherit, or they would hold it while the server lives).
# The server is kept KV_WINESERVER_PERSIST seconds (default 60) after the last
# program ends, since starting one costs seconds and ctest runs a program per test.
prefix=${WINEPREFIX:-$HOME/.wine}
persist=${KV_WINESERVER_PERSIST:-60}
mkdir -p "$prefix"
(
  flock 9
  if [ ! -f "$prefix/system.reg" ]; then
    wineboot -i </dev/null >/dev/null 2>&1 9>&- || true
    # Wine's Italian short date is "d/M/yyyy"; Windows' own, what an Italian
    # user has, is "dd/MM/yyyy": the new prefix gets Windows' one.
    case "${LC_ALL:-${LANG:-}}" in
      it_IT*) wine reg add 'HKCU\Control Panel\International' /v sShortDate /t REG_SZ /d dd/MM/yyyy /f \
                </dev/null >/dev/null 2>&1 9>&- || true ;;
    esac
    wineserver -w </dev/null >/dev/null 2>&1 9>&- || true
  fi
  if [ "$persist" != 0 ] && wineserver "-p$persist" </dev/null >/dev/null 2>&1 9>&-; then
    wine wineboot </dev/null >/dev/null 2>&1 9>&- || true
  fi
) 9>"$prefix/.kv-emulator.lock"

# Listing a test program's cases (gtest_discover_tests, as ctest starts):
# rarely, Wine ends a program at its start with status 1 before it writes a
# byte, and the whole program's tests would count as failed. A listing is
# harmless to repeat, so such a start is tried again; a program that wrote
# anything keeps its own answer.
case " $* " in
  *" --gtest_list_tests "*)
    for attempt in 1 2 3; do
      status=0
      listing=$(wine "$@") || status=$?
      if [ "$status" -eq 0 ] || [ -n "$listing" ]; then
        printf '%s\n' "$listing"
        exit "$status"
      fi
      echo "wine-emulator: listing the tests of $1 ended with $status and no output (try $attempt)" >&2
    done
    exit "$status" ;;
  # One case of a test program (ctest runs each with its filter): Google Test
  # writes its banner before it runs anything, so a run that wrote nothing at
  # all never reached the case and is tried again the same way.
  *" --gtest_filter="*)
    out=$(mktemp) err=$(mktemp)
    for attempt in 1 2 3; do
      status=0
      wine "$@" >"$out" 2>"$err" </dev/null || status=$?
      if [ "$status" -eq 0 ] || [ -s "$out" ] || [ -s "$err" ]; then
        cat "$out"
        cat "$err" >&2
        rm -f "$out" "$err"
        exit "$status"
      fi
      echo "wine-emulator: $1 ended with $status and no output (try $attempt)" >&2
    done
    rm -f "$out" "$err"
    exit "$status" ;;
esac
exec wine "$@"
