#!/bin/sh
# Runs the built rules tool on a few hands through a pipe and checks what it prints and its exit status.
tool="$1"
expected='PURE:30 SET:21 INVALID:14 = 35
error: cannot read card "XX"
IMPURE:11 INVALID:10 = 21'
actual=$(printf 'QH KH AH | 7S 7H 7D | 5C 9D\nXX\n5H 6H 9S* | KD\n' | "$tool")
status=$?
if [ "$actual" != "$expected" ]; then
    printf 'unexpected output:\n%s\n' "$actual"
    exit 1
fi
if [ "$status" -ne 1 ]; then
    echo "exit status $status, expected 1 after a bad line"
    exit 1
fi
actual=$(printf 'AH 2H 3H\n' | "$tool")
status=$?
if [ "$actual" != 'PURE:15 = 0' ] || [ "$status" -ne 0 ]; then
    printf 'a good hand gave "%s" with status %s\n' "$actual" "$status"
    exit 1
fi
actual=$(printf 'AH 2H 3H 5C 6C 7C 8C 9S 9D 9C KD KH KS QD\n' | "$tool" --best 7)
status=$?
if [ "$actual" != 'PURE AH 2H 3H | PURE 5C 6C 7C* 8C | SET 9D 9C 9S | SET KD KH KS | OUT QD = 10, declarable' ] ||
    [ "$status" -ne 0 ]; then
    printf 'the best arrangement came out as "%s" with status %s\n' "$actual" "$status"
    exit 1
fi
if "$tool" --best 14 </dev/null 2>/dev/null; then
    echo "a wild rank of 14 was taken"
    exit 1
fi
