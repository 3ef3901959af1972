# Instrumented builds of all our targets, each in its own build directory; both off in a
# normal build. The flags are added here, before any target exists, so they reach the
# program, the libraries, the tests and the fuzz targets alike.
option(TARVELLO_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(TARVELLO_FUZZ "Build the libFuzzer targets in fuzz/ (needs clang)" OFF)

if(TARVELLO_SANITIZE OR TARVELLO_FUZZ)
    # Any report ends the process, so a test cannot pass over one.
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=all)
    add_link_options(-fsanitize=address,undefined)
endif()

if(TARVELLO_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "TARVELLO_FUZZ needs clang++ (libFuzzer)")
    endif()
    # Coverage for the fuzzer in our code; the fuzz targets alone link the fuzzer's main.
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
