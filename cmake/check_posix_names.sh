#!/bin/sh
# Compiles every POSIX host source with the names only Linux has taken away
# (without_linux_names.h), warnings as errors.
#   check_posix_names.sh SOURCE_DIR CXX
set -eu
source_dir=$1 cxx=$2
for source in "$source_dir"/src/platform/host/posix/*.cpp; do
  "$cxx" -std=c++20 -fsyntax-only -Wall -Wextra -Werror -I "$source_dir/src" \
    -include "$source_dir/cmake/without_linux_names.h" "$source"
done
echo "the POSIX host compiles without the Linux-only names"
