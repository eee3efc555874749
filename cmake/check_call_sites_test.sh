#!/bin/sh
# Runs the call-site check on a copy of src/generator, then on one in which the read of item 2
# takes the site of the read of item 1, and expects that to fail naming the second use and the
# site left without a call.
#   check_call_sites_test.sh SOURCE_DIR PYTHON
set -eu
source_dir=$1 python=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp -R "$source_dir/src/generator" "$work/"
"$python" "$source_dir/cmake/check_call_sites.py" "$work/generator"
conversion=$work/generator/export_conversion.cpp
grep -q 'kCallSites\.readItem2' "$conversion" || { echo "no call takes readItem2" >&2; exit 1; }
sed -i 's/kCallSites\.readItem2/kCallSites.readItem1/' "$conversion"
if "$python" "$source_dir/cmake/check_call_sites.py" "$work/generator" 2>"$work/check.log"; then
  echo "the check passed with readItem1 used twice" >&2
  exit 1
fi
if ! grep -q "export_conversion.cpp:[0-9]*: call site readItem1 is used by an earlier call" \
      "$work/check.log" ||
   ! grep -q "call_site.h:[0-9]*: call site readItem2 is used by no call" "$work/check.log"; then
  echo "the check failed, but not naming the second use and the unused site" >&2
  cat "$work/check.log" >&2
  exit 1
fi
echo "a call site used twice refused"
