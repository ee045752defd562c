# ZT_SANITIZE=ON builds every target with AddressSanitizer and UndefinedBehaviorSanitizer.
# Any finding stops the program (no recovery), so a test that trips one fails. A build that
# embeds this tree (the fuzz targets) sets its own sanitizers and is left alone.
option(ZT_SANITIZE "Build with address and undefined-behaviour sanitizers" OFF)
if(ZT_SANITIZE AND CMAKE_SOURCE_DIR STREQUAL PROJECT_SOURCE_DIR)
  set(ZT_SANITIZE_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${ZT_SANITIZE_FLAGS})
  add_link_options(${ZT_SANITIZE_FLAGS})
endif()
