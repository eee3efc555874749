#!/bin/sh
# Builds a copy of the tree in which a textio file includes a runtime header, in each spelling a
# file can use, and expects every build to fail at the layer check, naming the file and line.
#   check_layers_test.sh SOURCE_DIR CMAKE CXX
set -eu
source_dir=$1 cmake=$2 cxx=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for include in '"runtime/frame.h"' '"../runtime/frame.h"' '<runtime/run_state.h>'; do
  rm -rf "$work/tree" "$work/build"
  mkdir "$work/tree"
  cp -R "$source_dir/CMakeLists.txt" "$source_dir/src" "$source_dir/cmake" "$source_dir/bench" \
    "$work/tree/"
  # After the file's own first line, so the offending line is line 2.
  sed -i "1a #include $include" "$work/tree/src/textio/text.cpp"
  "$cmake" -S "$work/tree" -B "$work/build" -DBUILD_TESTING=OFF -DCMAKE_CXX_COMPILER="$cxx" \
    >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; exit 1; }
  if "$cmake" --build "$work/build" >"$work/build.log" 2>&1; then
    echo "the build passed with #include $include in src/textio/text.cpp" >&2
    exit 1
  fi
  if ! grep -q "src/textio/text.cpp:2: includes" "$work/build.log"; then
    echo "the build failed, but not naming src/textio/text.cpp:2:" >&2
    cat "$work/build.log" >&2
    exit 1
  fi
done
echo "every upward include refused"
