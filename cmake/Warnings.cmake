# One target carries the warning flags and the string-safety defines for all our code.
# Warnings are errors when the CI environment variable is set.
add_library(tonewell_warnings INTERFACE)
target_compile_options(tonewell_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wold-style-cast -Wnon-virtual-dtor
  -Woverloaded-virtual -Wimplicit-fallthrough)
target_compile_definitions(tonewell_warnings INTERFACE
  QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_CAST_FROM_BYTEARRAY
  QT_NO_URL_CAST_FROM_STRING QT_USE_QSTRINGBUILDER QT_NO_KEYWORDS)
if(DEFINED ENV{CI} AND NOT "$ENV{CI}" STREQUAL "" AND NOT "$ENV{CI}" STREQUAL "false")
  target_compile_options(tonewell_warnings INTERFACE -Werror)
endif()
if(TONEWELL_SANITIZE)
  target_compile_options(tonewell_warnings INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer)
  target_link_options(tonewell_warnings INTERFACE -fsanitize=address,undefined)
endif()
