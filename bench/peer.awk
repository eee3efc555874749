# The conversion as a user would write it in awk, for well-formed listings (no commas, quotes,
# tabs or control codes): the module and the standard-output bytes kavronel gives for them.
#
# Usage: KAVRONEL_DRIVE_C=DIR awk -f peer.awk
# Reads DIR/Temp/Temp.EXP and writes the module where its second line names it, under DIR.
# Needs an awk whose RS may be a string of several characters (mawk, gawk, busybox awk).

BEGIN {
  RS = "\r\n"
  ORS = ""
  drive = ENVIRON["KAVRONEL_DRIVE_C"]
  if (drive == "") drive = "."
  ARGV[1] = drive "/Temp/Temp.EXP"
  ARGC = 2
  width = 80
  zone = 14
  spaces = "              "
  column = 0
  phase = "title"
}

# Stream output: a text goes on the current line when it fits on the rest of it, else a line
# end comes first; then NextZone pads to the next zone when that zone still fits a whole zone.
function fits(n) {
  return n <= 255 && column <= width && width - column >= n
}

function show(text) {
  if (!fits(length(text)) && column > 0) {
    print "\r\n"
    column = 0
  }
  print text
  column = (column + length(text)) % 256
}

function show_line(text) {
  show(text)
  print "\r\n"
  column = 0
}

function show_in_zone(text,    pad) {
  show(text)
  pad = zone - column % zone
  if (fits(pad + zone)) {
    print substr(spaces, 1, pad)
    column += pad
  } else if (column > 0) {
    print "\r\n"
    column = 0
  }
}

function host_path(dos_path) {
  sub(/^[A-Za-z]:/, "", dos_path)
  sub(/^\\/, "", dos_path)
  gsub(/\\/, "/", dos_path)
  return drive "/" dos_path
}

phase == "exports" {
  if (NF == 0) exit
  name = $3
  printf "Declare Sub %s%s\r\n", name, tail > module
  show_in_zone(name)
  if (name == "") exit
  next
}

phase == "title" {
  phase = "library"
  next
}

phase == "library" {
  sub(/^[ \t]+/, "")
  sub(/ +$/, "")
  library = substr($0, 14)
  module_path = substr(library, 1, length(library) - 3) "BAS"
  module_name = substr(module_path, 1, length(module_path) - 4)
  phase = "header"
  next
}

phase == "header" {
  if (index($0, "hint")) phase = "gap"
  next
}

phase == "gap" {
  show(module_path)
  show(" = ")
  show_line(module_name)
  module = host_path(module_path)
  printf "Attribute VB_Name = \"%s\"\r\n", module_name > module
  tail = " Lib \"" library "\" (ByVal X)"
  phase = "exports"
  next
}
