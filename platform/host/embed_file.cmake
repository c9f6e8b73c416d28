# Writes OUTPUT, a header holding the bytes of INPUT as the text NAME (kept as it is in the file,
# without a terminator of its own) and SHOWN_AS, the name the program gives it:
#   cmake -DINPUT=file -DOUTPUT=header -DNAME=kSomething -DSHOWN_AS=text -P embed_file.cmake
file(READ "${INPUT}" content HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${content}")
file(WRITE "${OUTPUT}.new"
  "// Generated from ${INPUT} at build time; edit that file instead.\n"
  "#pragma once\n\n"
  "constexpr char ${NAME}[] = \"${escaped}\";\n"
  "constexpr const char* ${NAME}Name = \"${SHOWN_AS}\";\n")
# Rewritten only when it changes, so that what includes it is not rebuilt for nothing.
configure_file("${OUTPUT}.new" "${OUTPUT}" COPYONLY)
file(REMOVE "${OUTPUT}.new")
