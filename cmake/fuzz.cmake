# ZT_FUZZ=ON adds the fuzzer's coverage hooks to every object, so the fuzz targets (fuzz/) can
# link the game's libraries as they are. The hooks are inert in the other programs, which the
# sanitizer runtime links with its own empty handlers.
if(ZT_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "the fuzz targets need clang (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  if(NOT ZT_SANITIZE)
    message(FATAL_ERROR "the fuzz targets run under the sanitizers: configure with -DZT_SANITIZE=ON")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
