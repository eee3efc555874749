#!/bin/sh
# train_profile.sh SOURCE TREE CMAKE GENERATOR BUILD_TYPE CXX CXXFLAGS PYTHON
# Builds the programs instrumented in TREE/build and runs kavronel on a generated listing of
# 100,000 exports, standard output once to /dev/null and once to a file, and kavronel-exports on a
# generated DLL of as many names, leaving the profile in TREE/profile for the build that called it.
set -eu
source=$1 tree=$2 cmake=$3 generator=$4 build_type=$5 compiler=$6 flags=$7 python=$8
rm -rf "$tree/profile" "$tree/drive"
"$cmake" -S "$source" -B "$tree/build" -G "$generator" -DCMAKE_BUILD_TYPE="$build_type" \
  -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_CXX_FLAGS="$flags" -DBUILD_TESTING=OFF \
  -DKAVRONEL_PGO=OFF -DKAVRONEL_LTO=OFF -DKAVRONEL_PROFILE_GENERATE="$tree/profile" >/dev/null
# A build of its own, not a part of the calling make's jobs.
unset MAKEFLAGS MFLAGS MAKELEVEL
"$cmake" --build "$tree/build" --target kavronel kavronel-exports make_listing \
  --parallel "$(getconf _NPROCESSORS_ONLN 2>/dev/null || echo 2)" >/dev/null
mkdir -p "$tree/drive/Temp" "$tree/drive/OUT"
"$tree/build/bench/make_listing" 100000 >"$tree/drive/Temp/Temp.EXP"
KAVRONEL_DRIVE_C="$tree/drive" "$tree/build/kavronel" </dev/null >/dev/null
KAVRONEL_DRIVE_C="$tree/drive" "$tree/build/kavronel" </dev/null >"$tree/drive/stdout"
# kavronel-exports on a generated DLL, plainly and with --vb-names.
"$python" "$source/bench/make_dll.py" 100000 "$tree/drive/GENERATE.DLL"
"$tree/build/kavronel-exports" "$tree/drive/GENERATE.DLL" >/dev/null
"$tree/build/kavronel-exports" --vb-names -o "$tree/drive/OUT/GENERATE.EXP" "$tree/drive/GENERATE.DLL"
rm -rf "$tree/drive"
