# Debian packages installed by scripts/install-deps.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(SQLite3 REQUIRED)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
find_package(nlohmann_json 3 REQUIRED)
find_package(box2d REQUIRED)
pkg_check_modules(ENET REQUIRED IMPORTED_TARGET libenet)
find_package(msgpack REQUIRED)  # target msgpackc-cxx (headers only)
# Debian builds the library with TLS, zlib and brotli; its flags must match the header.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
# The services' HTTP server: Boost.Beast on Boost.Asio (headers only), TLS through OpenSSL.
find_package(Boost 1.74 REQUIRED)
find_package(OpenSSL REQUIRED)
if(ZT_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
# Boost 1.74's Asio looks for coroutines only as clang spelled them before C++20; clang 16 has
# the standard ones (libstdc++'s <coroutine>), so the sanitizer and fuzz build tells Asio.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND TARGET Boost::headers)
  set_property(TARGET Boost::headers APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS
               BOOST_ASIO_HAS_CO_AWAIT=1 BOOST_ASIO_HAS_STD_COROUTINE=1)
endif()
