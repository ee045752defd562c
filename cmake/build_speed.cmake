# Build speed on a small machine. Nothing here changes what the code does or what a test
# checks: optimisation, defines and sanitizers stay as they are; only how much debug
# information is written, which linker runs, what is parsed once, and what is cached.
include(CheckLinkerFlag)

# Line tables are enough for backtraces, sanitizer reports and profilers, and cost about a
# third less compile and link time than full -g. ZT_DEBUG_INFO=full for a debugger session.
set(ZT_DEBUG_INFO lines CACHE STRING "Debug information in RelWithDebInfo and Debug: lines or full")
set_property(CACHE ZT_DEBUG_INFO PROPERTY STRINGS lines full)
if(ZT_DEBUG_INFO STREQUAL "lines")
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(zt_debug_flag -gline-tables-only)
  else()
    set(zt_debug_flag -g1)
  endif()
  foreach(config RELWITHDEBINFO DEBUG)
    string(REGEX REPLACE "(^| )-g( |$)" "\\1${zt_debug_flag}\\2" CMAKE_CXX_FLAGS_${config}
           "${CMAKE_CXX_FLAGS_${config}}")
  endforeach()
endif()
# Paths in the debug information relative to the checkout, so that two clones build the same
# objects (and the compile cache can hand one's objects to the other).
add_compile_options(-fdebug-prefix-map=${PROJECT_SOURCE_DIR}=.)

# The link of a big test binary takes GNU ld many seconds; mold or lld a fraction of that.
set(ZT_LINKER auto CACHE STRING "Linker: auto (mold, else lld, else the default), mold, lld or default")
set_property(CACHE ZT_LINKER PROPERTY STRINGS auto mold lld default)
set(zt_linker_choice "")
if(ZT_LINKER STREQUAL "auto")
  check_linker_flag(CXX -fuse-ld=mold ZT_HAVE_MOLD)
  if(ZT_HAVE_MOLD)
    set(zt_linker_choice mold)
  else()
    check_linker_flag(CXX -fuse-ld=lld ZT_HAVE_LLD)
    if(ZT_HAVE_LLD)
      set(zt_linker_choice lld)
    endif()
  endif()
elseif(NOT ZT_LINKER STREQUAL "default")
  set(zt_linker_choice ${ZT_LINKER})
endif()
if(zt_linker_choice)
  add_link_options(-fuse-ld=${zt_linker_choice})
endif()

# The compile cache, in a folder outside the checkout that lasts on the machine. ccache keys
# each object on the compiler, its flags and the preprocessed input, so a stale entry cannot be
# used; CCACHE_BASEDIR makes paths inside the checkout relative so that clones in other
# folders hit. A launcher given on the command line wins.
option(ZT_PCH "Precompile the standard and third-party headers of each target" ON)
option(ZT_CCACHE "Compile through ccache when it is installed" ON)
if(ZT_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  find_program(ZT_CCACHE_PROGRAM ccache)
  if(ZT_CCACHE_PROGRAM)
    if(DEFINED ENV{CCACHE_DIR})
      set(zt_ccache_default "$ENV{CCACHE_DIR}")
    elseif(DEFINED ENV{XDG_CACHE_HOME})
      set(zt_ccache_default "$ENV{XDG_CACHE_HOME}/ziptumble/ccache")
    else()
      set(zt_ccache_default "$ENV{HOME}/.cache/ziptumble/ccache")
    endif()
    set(ZT_CCACHE_DIR "${zt_ccache_default}" CACHE PATH "Where the compile cache lives")
    set(zt_ccache_env CCACHE_DIR=${ZT_CCACHE_DIR} CCACHE_BASEDIR=${PROJECT_SOURCE_DIR})
    if(ZT_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      # ccache caches sources that use a precompiled header only with these two. They are
      # exact here: the header is the first thing each source includes (-include), the .pch
      # is part of every object's key, and no source uses the time macros (checked here, at
      # each configure; with one, those sources are compiled uncached).
      file(GLOB_RECURSE zt_all_sources ${PROJECT_SOURCE_DIR}/*.cpp ${PROJECT_SOURCE_DIR}/*.h)
      list(FILTER zt_all_sources EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/(build[^/]*|\\.git)/")
      set(zt_time_macros "")
      foreach(source ${zt_all_sources})
        file(STRINGS ${source} hits REGEX "__(DATE|TIME|TIMESTAMP)__")
        if(hits)
          list(APPEND zt_time_macros ${source})
        endif()
      endforeach()
      if(NOT zt_time_macros)
        list(APPEND zt_ccache_env CCACHE_SLOPPINESS=pch_defines,time_macros)
      endif()
    endif()
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env ${zt_ccache_env} ${ZT_CCACHE_PROGRAM})
  endif()
endif()

# Precompiled headers: the standard library and the heavy third-party headers are parsed once
# per target instead of once per source. Only system headers go in, so a source that forgets
# one of our own includes still fails to build (and the GCC build has none at all).
set(ZT_PCH_STANDARD_HEADERS
  <algorithm> <array> <atomic> <chrono> <cmath> <cstddef> <cstdint> <cstring> <deque>
  <filesystem> <functional> <iostream> <limits> <map> <memory> <mutex> <optional> <set>
  <sstream> <stdexcept> <string> <string_view> <system_error> <thread> <unordered_map>
  <utility> <variant> <vector>)
# Third-party headers worth precompiling into a target when at least two of its sources
# include them, directly or through one of our headers.
set(ZT_PCH_HEAVY_HEADERS nlohmann/json.hpp httplib.h msgpack.hpp SDL.h SDL_ttf.h box2d/box2d.h
    gtest/gtest.h gmock/gmock.h)

# Our headers that include a heavy header, found once per configure.
function(zt_pch_carriers)
  get_property(done GLOBAL PROPERTY ZT_PCH_CARRIERS_DONE)
  if(done)
    return()
  endif()
  file(GLOB_RECURSE headers ${PROJECT_SOURCE_DIR}/*.h)
  list(FILTER headers EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/(build[^/]*|\\.git)/")
  foreach(header ${headers})
    file(STRINGS ${header} lines REGEX "^[ \t]*#[ \t]*include[ \t]*<")
    foreach(heavy ${ZT_PCH_HEAVY_HEADERS})
      string(REPLACE "." "\\." pattern "${heavy}")
      if(lines MATCHES "<${pattern}>")
        get_filename_component(name ${header} NAME)
        set_property(GLOBAL APPEND PROPERTY ZT_PCH_CARRIERS_${heavy} ${name})
      endif()
    endforeach()
  endforeach()
  set_property(GLOBAL PROPERTY ZT_PCH_CARRIERS_DONE TRUE)
endfunction()

# Precompiles the standard headers and the heavy headers that the target's sources share, in
# clang's builds. Clang reads a precompiled header lazily and saves a fifth or more of each
# source; GCC maps its whole header image into every source, which measured no faster here and
# makes GCC 12 report false -Warray-bounds findings inside libstdc++'s strings.
function(zt_precompile target)
  if(NOT ZT_PCH OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(LENGTH sources count)
  # Making the header costs about as much as compiling two sources.
  if(count LESS 4)
    return()
  endif()
  zt_pch_carriers()
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(picked ${ZT_PCH_STANDARD_HEADERS})
  foreach(heavy ${ZT_PCH_HEAVY_HEADERS})
    string(REPLACE "." "\\." pattern "${heavy}")
    get_property(carriers GLOBAL PROPERTY ZT_PCH_CARRIERS_${heavy})
    set(alternatives "<${pattern}>")
    foreach(carrier ${carriers})
      string(REPLACE "." "\\." carrier "${carrier}")
      string(APPEND alternatives "|[\"/]${carrier}\"")
    endforeach()
    set(count 0)
    foreach(source ${sources})
      if(NOT IS_ABSOLUTE ${source})
        set(source ${source_dir}/${source})
      endif()
      file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include")
      if(lines MATCHES "(${alternatives})")
        math(EXPR count "${count} + 1")
      endif()
    endforeach()
    if(count GREATER_EQUAL 2)
      list(APPEND picked <${heavy}>)
    endif()
  endforeach()
  target_precompile_headers(${target} PRIVATE ${picked})
  # No timestamp in the header, so the compile cache can key objects on its content.
  target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
endfunction()
