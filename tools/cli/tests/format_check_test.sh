#!/bin/sh
# scripts/format-check in a repository of its own with the project's .clang-format: which files each mode
# checks, what it says of them, its exit status, and that it changes no file.
#   format_check_test.sh FORMAT_CHECK CLANG_FORMAT_FILE
set -u
check="$1"
style="$2"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
git init -q . && git config user.email test@example.org && git config user.name test
cp "$style" .clang-format
printf 'int f(int a) {\n    return a;\n}\n' >clean.cpp
printf 'int g(int a) {\n    return a;\n}\n' >later.h
git add . && git commit -qm base
printf 'int g(int a) { return   a; }\n' >later.h     # changed since the commit
printf 'int  f( int a ){return a;}\n' >messy.cpp     # never committed
printf 'not  C++ {\n' >notes.txt
before=$(cat later.h messy.cpp)

failures=0
# expect WHAT STATUS OUTPUT-LINES... -- ARGS...: the output is exactly those lines.
expect() {
    what="$1" status="$2"
    shift 2
    want=""
    while [ "$1" != "--" ]; do
        want="$want$1
"
        shift
    done
    shift
    got=$("$check" "$@" 2>&1)
    code=$?
    if [ "$code" != "$status" ] || [ "$got
" != "$want" ]; then
        echo "FAIL $what: exit $code, said:"
        echo "$got"
        failures=$((failures + 1))
    else
        echo "ok   $what"
    fi
}

expect "the uncommitted change" 1 \
    "format-check: later.h is not formatted (clang-format -i later.h)" \
    "format-check: 0 of 1 files formatted" --
expect "files given" 1 \
    "format-check: messy.cpp is not formatted (clang-format -i messy.cpp)" \
    "format-check: 1 of 2 files formatted" -- messy.cpp clean.cpp notes.txt
expect "a clean file" 0 "format-check: 1 of 1 files formatted" -- clean.cpp
expect "every tracked source" 1 \
    "format-check: later.h is not formatted (clang-format -i later.h)" \
    "format-check: 1 of 2 files formatted" -- --all
git add later.h && git commit -qm later
expect "the commits since a base" 1 \
    "format-check: later.h is not formatted (clang-format -i later.h)" \
    "format-check: 0 of 1 files formatted" -- --base HEAD~1
expect "nothing changed" 0 "format-check: no C or C++ source to check" -- --base HEAD
expect "a base that is not a commit" 2 "format-check: no-such-ref is not a commit" -- --base no-such-ref
expect "a file that is not there" 2 "format-check: no file gone.cpp" -- gone.cpp

[ "$(cat later.h messy.cpp)" = "$before" ] || { echo "FAIL the files were changed"; failures=$((failures + 1)); }
[ "$failures" = 0 ]
