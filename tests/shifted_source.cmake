# cmake -DSOURCE=file -DOUTPUT=file -DLINES=n -P shifted_source.cmake
# Writes the source with n empty lines before it: the same code, every line of it moved down.
file(READ ${SOURCE} text)
string(REPEAT "\n" ${LINES} lines)
file(WRITE ${OUTPUT} "${lines}${text}")
