# Debian's hardening flags, as dpkg-buildflags gives them with every hardening feature on: fortified
# libc calls, stack protector, relocations read-only and bound at start, position-independent
# programs. The package is made from the tests' own Release tree, so the tests run the binaries that
# ship. Optimisation and debug information stay the build type's; sanitizer and fuzz builds go without
# (fortified calls hide the faults those tools look for).
option(NUVA_ENDURECER "Build with Debian's hardening flags (dpkg-buildflags)" ON)

# Executables get -pie from POSITION_INDEPENDENT_CODE.
include(CheckPIESupported)
check_pie_supported()

if(NUVA_ENDURECER AND NOT NUVA_SANITIZE AND NOT NUVA_FUZZ AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
    find_program(NUVA_DPKG_BUILDFLAGS dpkg-buildflags)
    # Without dpkg (another system) the same flags as Debian 12 gives them.
    set(NUVA_ENDURECIDO_CPPFLAGS "-Wdate-time -D_FORTIFY_SOURCE=2")
    set(NUVA_ENDURECIDO_CFLAGS "-fstack-protector-strong -Wformat -Werror=format-security")
    set(NUVA_ENDURECIDO_CXXFLAGS "${NUVA_ENDURECIDO_CFLAGS}")
    set(NUVA_ENDURECIDO_LDFLAGS "-Wl,-z,relro -Wl,-z,now")
    if(NUVA_DPKG_BUILDFLAGS)
        foreach(tipo CPPFLAGS CFLAGS CXXFLAGS LDFLAGS)
            execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                                    ${NUVA_DPKG_BUILDFLAGS} --get ${tipo}
                            OUTPUT_VARIABLE valor OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE estado)
            if(estado EQUAL 0)
                set(NUVA_ENDURECIDO_${tipo} "${valor}")
            endif()
        endforeach()
    endif()
    foreach(tipo CPPFLAGS CFLAGS CXXFLAGS LDFLAGS)
        separate_arguments(lista UNIX_COMMAND "${NUVA_ENDURECIDO_${tipo}}")
        # Optimisation, debug information and the builder's own paths are not hardening.
        list(FILTER lista EXCLUDE REGEX "^-(O.*|g.*|f(file|debug|macro)-prefix-map=.*)$")
        set(NUVA_ENDURECIDO_${tipo} ${lista})
    endforeach()
    add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:${NUVA_ENDURECIDO_CPPFLAGS}>"
                        "$<$<COMPILE_LANGUAGE:C>:${NUVA_ENDURECIDO_CFLAGS}>"
                        "$<$<COMPILE_LANGUAGE:CXX>:${NUVA_ENDURECIDO_CXXFLAGS}>")
    add_link_options(${NUVA_ENDURECIDO_LDFLAGS})
    message(STATUS "Banderas de endurecimiento: ${NUVA_ENDURECIDO_CPPFLAGS};${NUVA_ENDURECIDO_CXXFLAGS};${NUVA_ENDURECIDO_LDFLAGS}")
endif()
