#!/bin/sh
# Runs the screen tests of the support test program under a virtual X server.
command -v xvfb-run >/dev/null 2>&1 && command -v xauth >/dev/null 2>&1 || exit 77
exec xvfb-run -a -s "-screen 0 1024x768x24" env QT_QPA_PLATFORM=xcb "$1" --gtest_filter='SchermoXvfb.*'
