#!/usr/bin/env bash
# Refreshes the README's pictures (docs/screens/): the repair-order form's pages, the lookup
# window, the save-scheme dialog and the notification dialog as the desktop widgetset draws
# them, on Qt's offscreen platform (no display needed).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
cmake --preset default >/dev/null
cmake --build --preset default -j2 --target test_widgetset_qt
mkdir -p docs/screens
KV_SCREENS_DIR="$root/docs/screens" QT_QPA_PLATFORM=offscreen \
    build/default/bin/test_widgetset_qt --gtest_filter='QtReportForm.*'
ls -1 docs/screens
