#!/usr/bin/env bash
# Builds the project and runs the main job: the host shell kvhost runs the plug-in KPQX07C.so
# on the embedded default (the application server inside the host, the demo company database
# created on first use in build/default/kvhost-demo) with the demo script, and prints a summary.
# Then the work queue's runner produces the job the form submitted, and kvqueue lists the
# user's jobs and fetches the report file through the application server.
# The transcript of the run is build/default/kvhost-demo/transcript.jsonl. Further options go to
# kvhost (kvhost --help).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/bootstrap.sh
cmake --preset default >/dev/null
cmake --build --preset default
demo=build/default/kvhost-demo
mkdir -p "$demo"
build/default/bin/kvhost --config "$demo" --script suite/kvhost/demo.json \
    --transcript "$demo/transcript.jsonl" "$@"
echo "Transcript: $demo/transcript.jsonl"
bin=build/default/bin
user=796
echo "Work queue: kvrunner --once on $demo/company.db"
"$bin/kvrunner" --config "$demo" --once
"$bin/kvqueue" --config "$demo" --user "$user" list
job=$("$bin/kvqueue" --config "$demo" --user "$user" --json list |
    sed -n 's/^    "job": "\([0-9]*\)".*/\1/p' | tail -n 1)
if [ -n "$job" ]; then
    "$bin/kvqueue" --config "$demo" --user "$user" show "$job"
    "$bin/kvqueue" --config "$demo" --user "$user" open "$job" --to "$demo/$job.pdf" >/dev/null
    echo "Report of job $job (open it with any PDF viewer): $demo/$job.pdf"
fi
