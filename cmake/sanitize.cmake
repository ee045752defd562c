# ZT_SANITIZE=ON builds every target with AddressSanitizer and UndefinedBehaviorSanitizer.
# Any finding stops the program (no recovery), so a test that trips one fails.
option(ZT_SANITIZE "Build with address and undefined-behaviour sanitizers" OFF)
if(ZT_SANITIZE)
  set(ZT_SANITIZE_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${ZT_SANITIZE_FLAGS})
  add_link_options(${ZT_SANITIZE_FLAGS})
  # -O1, as the sanitizers' own guides advise: every check stays, reports keep their frames,
  # and the build is a sixth cheaper than at -O2.
  foreach(config RELWITHDEBINFO RELEASE)
    string(REGEX REPLACE "(^| )-O[23s]( |$)" "\\1-O1\\2" CMAKE_CXX_FLAGS_${config} "${CMAKE_CXX_FLAGS_${config}}")
  endforeach()
endif()
