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
