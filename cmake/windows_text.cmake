# cmake -DSOURCE=file -DOUTPUT=file -P windows_text.cmake: writes the plain ASCII text SOURCE to
# OUTPUT with CR LF line ends, as Notepad shows them; fails on any byte that is not printable
# ASCII, TAB or a line end, since a Windows user's documents must read the same in every code
# page. (file(READ) drops CRs, so a source with CR LF ends comes out the same.)
file(READ "${SOURCE}" text)
string(REGEX MATCH "[^\t\n -~]" stray "${text}")
if(NOT stray STREQUAL "")
  message(FATAL_ERROR "${SOURCE} holds a byte that is not plain ASCII text")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUTPUT}" "${text}")
