# The hardening Debian builds its packages with, on every target of an optimised build:
# checked string and memory functions, stack protector, read-only relocations bound at
# start-up, position-independent executables. Left out of sanitizer and fuzzing builds,
# whose interceptors and checks replace the fortified functions.
if(NOT (TARVELLO_SANITIZE OR TARVELLO_FUZZ))
    add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
    # Fortified functions need the optimiser; a Debug build would only warn.
    add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
    add_link_options(-Wl,-z,relro -Wl,-z,now)
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    include(CheckPIESupported)
    check_pie_supported()
endif()
