# The libraries of the Android build, compiled from the sources that android/prepare
# unpacks into KINETIC_DEPS_SOURCE_DIR: Debian's source packages of the versions the
# desktop build links (plus SQLite's amalgamation made from its Debian source). Each
# provides the target name the engine's modules link, the name cmake/Dependencies.cmake
# gives the desktop's packages. A target defined beforehand (by a toolchain file or a
# CMAKE_PROJECT_INCLUDE) is used as it is.
set(KINETIC_DEPS_SOURCE_DIR "${PROJECT_SOURCE_DIR}/android/build/src" CACHE PATH
    "Unpacked library sources (android/prepare)")
set(src "${KINETIC_DEPS_SOURCE_DIR}")
foreach(dir libsdl2 bullet recastnavigation openal-soft libsndfile sqlite3 pugixml nlohmann-json3 libstb)
  if(NOT EXISTS "${src}/${dir}")
    message(FATAL_ERROR "${src}/${dir} is missing: run android/prepare first")
  endif()
endforeach()

# Every library is linked into libmain.so except SDL, which SDL's Java side loads by name.
set(BUILD_SHARED_LIBS OFF)
set(CMAKE_POLICY_DEFAULT_CMP0077 NEW)  # the libraries' option() calls keep these settings
set(BUILD_TESTING OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
find_package(Threads REQUIRED)

function(kinetic_alias name target)
  if(NOT TARGET ${name})
    add_library(${name} ALIAS ${target})
  endif()
endfunction()

if(NOT TARGET PkgConfig::SDL2)
  set(SDL_SHARED ON CACHE BOOL "" FORCE)
  set(SDL_STATIC OFF CACHE BOOL "" FORCE)
  set(SDL_TEST OFF CACHE BOOL "" FORCE)
  add_subdirectory("${src}/libsdl2" third_party/SDL2)
  kinetic_alias(PkgConfig::SDL2 SDL2)
endif()

if(NOT TARGET recast)
  set(RECASTNAVIGATION_DEMO OFF CACHE BOOL "" FORCE)
  set(RECASTNAVIGATION_TESTS OFF CACHE BOOL "" FORCE)
  set(RECASTNAVIGATION_EXAMPLES OFF CACHE BOOL "" FORCE)
  add_subdirectory("${src}/recastnavigation" third_party/recast EXCLUDE_FROM_ALL)
  add_library(recast INTERFACE)
  target_include_directories(recast SYSTEM INTERFACE "${src}/recastnavigation/Recast/Include"
                             "${src}/recastnavigation/Detour/Include" "${src}/recastnavigation/DetourCrowd/Include")
  target_link_libraries(recast INTERFACE DetourCrowd Detour Recast)
endif()

if(NOT TARGET PkgConfig::OPENAL)
  # On Android OpenAL Soft plays through OpenSL ES (part of the NDK).
  set(LIBTYPE STATIC CACHE STRING "" FORCE)
  foreach(opt ALSOFT_UTILS ALSOFT_NO_CONFIG_UTIL ALSOFT_EXAMPLES ALSOFT_TESTS ALSOFT_INSTALL ALSOFT_EMBED_HRTF_DATA)
    set(${opt} OFF CACHE BOOL "" FORCE)
  endforeach()
  add_subdirectory("${src}/openal-soft" third_party/openal EXCLUDE_FROM_ALL)
  add_library(kinetic_openal INTERFACE)
  # <AL/al.h> as everywhere, and "al.h" as the desktop's pkg-config flags allow.
  target_include_directories(kinetic_openal SYSTEM INTERFACE "${src}/openal-soft/include"
                             "${src}/openal-soft/include/AL")
  target_compile_definitions(kinetic_openal INTERFACE AL_LIBTYPE_STATIC)
  target_link_libraries(kinetic_openal INTERFACE OpenAL)
  kinetic_alias(PkgConfig::OPENAL kinetic_openal)
endif()

if(NOT TARGET PkgConfig::SNDFILE)
  # WAV only: the game's sounds are synthesised PCM files.
  foreach(opt BUILD_PROGRAMS BUILD_EXAMPLES BUILD_REGTEST ENABLE_EXTERNAL_LIBS ENABLE_MPEG ENABLE_CPACK
              ENABLE_PACKAGE_CONFIG INSTALL_MANPAGES INSTALL_PKGCONFIG_MODULE)
    set(${opt} OFF CACHE BOOL "" FORCE)
  endforeach()
  add_subdirectory("${src}/libsndfile" third_party/sndfile EXCLUDE_FROM_ALL)
  kinetic_alias(PkgConfig::SNDFILE sndfile)
endif()

if(NOT TARGET PkgConfig::SQLITE3)
  # sqlite3.c is the amalgamation android/prepare generates in the source tree.
  add_library(kinetic_sqlite3 STATIC "${src}/sqlite3/sqlite3.c")
  target_include_directories(kinetic_sqlite3 SYSTEM PUBLIC "${src}/sqlite3")
  target_compile_definitions(kinetic_sqlite3 PRIVATE SQLITE_THREADSAFE=1 SQLITE_OMIT_LOAD_EXTENSION)
  target_link_libraries(kinetic_sqlite3 PRIVATE Threads::Threads)
  kinetic_alias(PkgConfig::SQLITE3 kinetic_sqlite3)
endif()

if(NOT TARGET pugixml::pugixml)
  add_subdirectory("${src}/pugixml" third_party/pugixml EXCLUDE_FROM_ALL)
endif()

if(NOT TARGET nlohmann_json::nlohmann_json)
  set(JSON_BuildTests OFF CACHE BOOL "" FORCE)
  set(JSON_Install OFF CACHE BOOL "" FORCE)
  add_subdirectory("${src}/nlohmann-json3" third_party/json EXCLUDE_FROM_ALL)
endif()

if(NOT TARGET stb)
  add_library(stb INTERFACE)
  target_include_directories(stb SYSTEM INTERFACE "${src}/libstb")
endif()

# Last: Bullet's CMakeLists replaces set_target_properties with a macro of its own that
# breaks the other libraries' calls.
if(NOT TARGET PkgConfig::BULLET)
  foreach(opt BUILD_BULLET2_DEMOS BUILD_CPU_DEMOS BUILD_OPENGL3_DEMOS BUILD_EXTRAS BUILD_UNIT_TESTS BUILD_BULLET3
              BUILD_PYBULLET BUILD_ENET BUILD_CLSOCKET USE_GRAPHICAL_BENCHMARK INSTALL_LIBS INSTALL_CMAKE_FILES)
    set(${opt} OFF CACHE BOOL "" FORCE)
  endforeach()
  # Single precision, as Debian builds it: the engine's headers see the same btScalar.
  set(USE_DOUBLE_PRECISION OFF CACHE BOOL "" FORCE)
  add_subdirectory("${src}/bullet" third_party/bullet EXCLUDE_FROM_ALL)
  add_library(kinetic_bullet INTERFACE)
  target_include_directories(kinetic_bullet SYSTEM INTERFACE "${src}/bullet/src")
  target_link_libraries(kinetic_bullet INTERFACE BulletDynamics BulletCollision LinearMath)
  kinetic_alias(PkgConfig::BULLET kinetic_bullet)
endif()

# OpenGL ES 3 is linked directly: android/native/epoxy stands in for libepoxy's header.
if(NOT TARGET PkgConfig::EPOXY)
  add_library(kinetic_gles STATIC "${PROJECT_SOURCE_DIR}/android/native/epoxy/gles.c")
  target_include_directories(kinetic_gles PUBLIC "${PROJECT_SOURCE_DIR}/android/native/epoxy")
  if(ANDROID)
    target_link_libraries(kinetic_gles PUBLIC GLESv3 EGL)
  else()
    # A desktop stand-in build (checks the recipe's CMake side): Mesa's GLES library.
    target_link_libraries(kinetic_gles PUBLIC GLESv2 EGL)
  endif()
  kinetic_alias(PkgConfig::EPOXY kinetic_gles)
endif()
