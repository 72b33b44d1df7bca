cmake_minimum_required(VERSION 3.25)
# Every line of a manual that starts with a dot or an apostrophe is a
# request to groff: one it does not know is a warning (and lintian fails
# the package on it), and the line's text is lost from the page. A line of
# text that has to start with a dot starts with \& instead.
#
#   cmake -DPAGES="a.1;b.1" -P man_macros.cmake
set(known TH SH SS TP TQ PP LP P IP HP RS RE B I BR BI IB IR RB RI SM SB EX EE UR UE MT ME
          br sp nf fi ad na ne in ti ft ps "\\\"")
set(bad "")
foreach(page IN LISTS PAGES)
  file(READ "${page}" text)
  string(REGEX MATCHALL "(^|\n)[.'][ \t]*[^ \t\n]*" requests "${text}")
  foreach(request IN LISTS requests)
    string(REGEX REPLACE "^\n?[.'][ \t]*" "" name "${request}")
    if(name STREQUAL "" OR name MATCHES "^\\\\\"")
      continue()
    endif()
    if(NOT name IN_LIST known)
      list(APPEND bad "${page}: .${name}")
    endif()
  endforeach()
endforeach()
if(bad)
  list(JOIN bad "\n" lines)
  message(FATAL_ERROR "requests groff does not know (start the line with \\& if it is text):\n${lines}")
endif()
