#!/bin/bash
# Every case of every test program has a name that says what it is, the same in every build:
# no cases known only by their index, no values printed byte by byte (addresses change between
# builds, and so would the names CTest gives them).
status=0
for program in "$@"; do
    if ! listing=$("$program" --gtest_list_tests 2>&1); then
        echo "$program: cannot list its tests:"
        echo "$listing"
        status=1
        continue
    fi
    bad=$(grep -E 'byte object|^  [^ #]*/(case)?[0-9]+( |$)' <<<"$listing")
    if [ -n "$bad" ]; then
        echo "$(basename "$program"): cases without a readable name:"
        echo "$bad"
        status=1
    fi
done
[ "$status" = 0 ] && echo "$# test programs, every case named"
exit $status
