#!/bin/sh
# What a program that seems stuck is doing, for a test's failure message: each of its threads'
# state and where in the kernel it waits, and their stacks where gdb is installed.
# Usage: what-a-program-does.sh PID
set -u
pid=$1
echo "process $pid: $(tr '\0' ' ' < "/proc/$pid/cmdline" 2>/dev/null)"
for task in /proc/"$pid"/task/*; do
    [ -d "$task" ] || continue
    echo "thread ${task##*/} ($(cat "$task/comm" 2>/dev/null)): $(awk '{ print "state", $3 }' "$task/stat" 2>/dev/null)," \
        "waits in $(cat "$task/wchan" 2>/dev/null), system call $(cut -d' ' -f1 "$task/syscall" 2>/dev/null)"
done
if command -v gdb >/dev/null 2>&1; then
    gdb -batch -nx -p "$pid" -ex "thread apply all bt 30" 2>&1 | grep -E '^(Thread|#)'
fi
