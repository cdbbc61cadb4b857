# Each outside library becomes one imported target under rummy:: so rooms link by name.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(simdjson REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(ICU 72 REQUIRED COMPONENTS uc i18n)
find_package(SQLite3 REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(Boost 1.74 REQUIRED)
pkg_check_modules(RE2 REQUIRED IMPORTED_TARGET re2)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
# The web API server's PostgreSQL backend: libpqxx over libpq (libpq for parsing connection strings).
pkg_check_modules(PQXX REQUIRED IMPORTED_TARGET libpqxx libpq)
pkg_check_modules(SDL2 IMPORTED_TARGET sdl2 SDL2_ttf SDL2_image)
# SDL2_mixer by its library and header alone: its pkg-config file brings the compile flags of its own
# decoders (glib, opus, -D_DEFAULT_SOURCE ...), which would reach every file that includes SDL and make
# them differ from the tests' shared precompiled header.
find_library(SDL2_MIXER_LIBRARY NAMES SDL2_mixer)
find_path(SDL2_MIXER_INCLUDE_DIR SDL_mixer.h PATH_SUFFIXES SDL2)

add_library(rummy_json INTERFACE)
target_link_libraries(rummy_json INTERFACE nlohmann_json::nlohmann_json)
add_library(rummy::json ALIAS rummy_json)

add_library(rummy_icu INTERFACE)
target_link_libraries(rummy_icu INTERFACE ICU::uc ICU::i18n)
add_library(rummy::icu ALIAS rummy_icu)

add_library(rummy::simdjson ALIAS simdjson::simdjson)
add_library(rummy::re2 ALIAS PkgConfig::RE2)
add_library(rummy::sodium ALIAS PkgConfig::SODIUM)
add_library(rummy::sqlite ALIAS SQLite::SQLite3)
add_library(rummy::pqxx ALIAS PkgConfig::PQXX)
add_library(rummy::curl ALIAS CURL::libcurl)

# Boost.Beast and asio, with their compiled parts built once in external/beast instead of inline in every
# file that uses them; it needs asio's TLS from OpenSSL and threads. The defines are PUBLIC so every user
# compiles the headers the same way as the library does.
add_library(rummy_beast STATIC ${CMAKE_SOURCE_DIR}/external/beast/Asio.cpp ${CMAKE_SOURCE_DIR}/external/beast/Beast.cpp)
target_link_libraries(rummy_beast PUBLIC Boost::headers OpenSSL::SSL OpenSSL::Crypto Threads::Threads)
target_compile_definitions(rummy_beast PUBLIC BOOST_ASIO_NO_DEPRECATED BOOST_BEAST_USE_STD_STRING_VIEW
  BOOST_ASIO_SEPARATE_COMPILATION BOOST_BEAST_SEPARATE_COMPILATION)
add_library(rummy::beast ALIAS rummy_beast)

if(SDL2_FOUND AND SDL2_MIXER_LIBRARY AND SDL2_MIXER_INCLUDE_DIR)
  add_library(rummy::sdl2 ALIAS PkgConfig::SDL2)
  add_library(rummy_sdl2_mixer INTERFACE)
  target_include_directories(rummy_sdl2_mixer SYSTEM INTERFACE ${SDL2_MIXER_INCLUDE_DIR})
  target_link_libraries(rummy_sdl2_mixer INTERFACE ${SDL2_MIXER_LIBRARY} PkgConfig::SDL2)
  add_library(rummy::sdl2_mixer ALIAS rummy_sdl2_mixer)
endif()
