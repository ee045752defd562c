# ZT_SANITIZE=ON builds every target with AddressSanitizer and UndefinedBehaviorSanitizer.
# Any finding stops the program (no recovery), so a test that trips one fails.
option(ZT_SANITIZE "Build with address and undefined-behaviour sanitizers" OFF)
if(ZT_SANITIZE)
  set(ZT_SANITIZE_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${ZT_SANITIZE_FLAGS})
  add_link_options(${ZT_SANITIZE_FLAGS})
endif()
