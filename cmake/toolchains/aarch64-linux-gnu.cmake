# Cross-compiles for 64-bit ARM Linux with Debian's cross toolchain (g++-aarch64-linux-gnu)
# against the multiarch :arm64 libraries in /usr/lib/aarch64-linux-gnu. Programs built
# here run under qemu user emulation: CMake prefixes the emulator to every test and
# build-time command that names one of our executables (the sound generator, the suites).
# scripts/build-arm64 installs the packages and drives the build.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Programs load through the multiarch loader (/lib/ld-linux-aarch64.so.1 of libc6:arm64),
# never with `-L /usr/aarch64-linux-gnu`: that loader comes from the cross toolchain's
# libc build, which need not match the multiarch libc.so.6 the libraries resolve to, and
# a mismatched pair corrupts the loader's shared state (pthread_create spins forever).
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /)

# pkg-config's cross wrapper (from pkgconf:arm64) reads only the arm64 .pc files.
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config)

# Libraries, headers and package configs of the target only; programs of the host.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
