# The hardening Debian builds its packages with, from dpkg-buildflags: stack protector,
# fortified libc calls, format checks, a read-only relocation table resolved at start-up
# (relro, bindnow). Applied to the program and to every library of ours it links, so the
# tests exercise the same hardened code the package ships. The build type keeps choosing
# optimisation and debug information; the sanitizer build goes without (fortified calls and
# the sanitizers' own interceptors do not mix).
#
# Included after the targets exist: it walks the program's link libraries.

option(SANTA_HARDENING "Build the program with Debian's hardening flags (dpkg-buildflags)" ON)

# Every target of ours that `target` is built from: itself and, recursively, what it links.
# Interface libraries compile nothing and are only walked through.
function(santa_hardening_targets target out)
  set(seen ${${out}})
  if(TARGET ${target})
    get_target_property(aliased ${target} ALIASED_TARGET)
    if(aliased)
      set(target ${aliased})
    endif()
  endif()
  if(NOT TARGET ${target} OR ${target} IN_LIST seen)
    set(${out} ${seen} PARENT_SCOPE)
    return()
  endif()
  get_target_property(imported ${target} IMPORTED)
  if(imported)
    set(${out} ${seen} PARENT_SCOPE)
    return()
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(libs ${target} INTERFACE_LINK_LIBRARIES)
  else()
    list(APPEND seen ${target})
    get_target_property(libs ${target} LINK_LIBRARIES)
  endif()
  if(libs)
    foreach(lib ${libs})
      santa_hardening_targets(${lib} seen)
    endforeach()
  endif()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

find_program(SANTA_DPKG_BUILDFLAGS dpkg-buildflags)
if(SANTA_HARDENING AND NOT SANTA_SANITIZE AND SANTA_DPKG_BUILDFLAGS)
  set(santa_compile_flags)
  set(santa_link_flags)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
              ${SANTA_DPKG_BUILDFLAGS} --get ${kind}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed")
    endif()
    separate_arguments(flags UNIX_COMMAND "${flags}")
    foreach(flag ${flags})
      # Optimisation, debug information and source paths are the build type's business.
      if(flag MATCHES "^-(O|g)" OR flag MATCHES "prefix-map=")
        continue()
      endif()
      if(kind STREQUAL "LDFLAGS")
        list(APPEND santa_link_flags ${flag})
      else()
        list(APPEND santa_compile_flags ${flag})
      endif()
    endforeach()
  endforeach()
  # Fortified calls need an optimised build; a Debug build only gets a warning per file.
  set(santa_optimised $<NOT:$<CONFIG:Debug>>)
  santa_hardening_targets(silent-santa santa_hardened)
  foreach(target ${santa_hardened})
    foreach(flag ${santa_compile_flags})
      if(flag MATCHES "_FORTIFY_SOURCE")
        target_compile_options(${target} PRIVATE $<${santa_optimised}:${flag}>)
      else()
        target_compile_options(${target} PRIVATE ${flag})
      endif()
    endforeach()
  endforeach()
  target_link_options(silent-santa PRIVATE ${santa_link_flags})
  message(STATUS "Hardening ${santa_hardened}: ${santa_compile_flags} ${santa_link_flags}")
elseif(SANTA_HARDENING AND NOT SANTA_SANITIZE)
  message(STATUS "dpkg-buildflags not found (dpkg-dev): building without Debian's hardening flags")
endif()
