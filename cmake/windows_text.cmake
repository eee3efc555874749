# Writes a text for the Windows zip with CR LF line ends: a manual page rendered as plain text
# (GROFF given), or a text file as it is, with @ZIP_FOLDER@ made the zip's folder.
#
#     cmake -DINPUT=FILE -DOUTPUT=FILE [-DGROFF=PROGRAM] -DZIP_FOLDER=NAME \
#       -P cmake/windows_text.cmake
cmake_minimum_required(VERSION 3.25)  # so that "@ZIP_FOLDER@" below is the text, not the variable
if(GROFF)
  # Plain ASCII: no escape sequences, no overstruck bold or underline, which Notepad would show.
  # The register W makes the pages give Windows commands and say what holds on Windows.
  execute_process(COMMAND "${GROFF}" -man -Tascii -P-cbou -rW1 "${INPUT}"
    OUTPUT_VARIABLE text ERROR_VARIABLE warnings RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "groff could not render ${INPUT}: ${warnings}")
  elseif(NOT warnings STREQUAL "")
    message(WARNING "groff warns on ${INPUT}: ${warnings}")
  endif()
else()
  file(READ "${INPUT}" text)
endif()
string(REPLACE "@ZIP_FOLDER@" "${ZIP_FOLDER}" text "${text}")
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUTPUT}" "${text}")
