# The hardening a distribution builds its programs with (Debian's dpkg-buildflags with
# hardening=+all), in every build of the tree, so a program built by hand, by scripts/run.sh or in
# CI is as hardened as the one in the Debian package: position-independent executables, the stack
# protector, stack clash protection, fortified glibc calls, control-flow protection (CET on
# x86-64, BTI and pointer authentication on 64-bit ARM), and a read-only relocation table bound
# at start. Flags the caller already gives (dpkg-buildflags through CXXFLAGS and LDFLAGS) are not
# given twice. Builds under the sanitizers or for fuzzing are left as they are: they are for
# finding faults, and the fortified calls would hide some from AddressSanitizer.
include(CheckCXXCompilerFlag)
include(CheckPIESupported)

if(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" OR CMAKE_CXX_FLAGS MATCHES "-fsanitize=")
  return()
endif()

function(calcpi_harden_compile flag)
  string(MAKE_C_IDENTIFIER "CALCPI_HAS${flag}" result)
  check_cxx_compiler_flag(${flag} ${result})
  if(${result} AND NOT CMAKE_CXX_FLAGS MATCHES "(^| )${flag}( |$)")
    add_compile_options(${flag})
  endif()
endfunction()

calcpi_harden_compile(-fstack-protector-strong)
calcpi_harden_compile(-Wformat)
calcpi_harden_compile(-Werror=format-security)

if(WIN32)
  # mingw-w64's stack protector lives in libssp, which the compiler driver links when it sees the
  # flag at linking too; the build links statically (cmake/mingw-w64.cmake), so the program still
  # needs no DLL beyond Windows' own. ASLR, high-entropy addresses and NX are the linker's defaults.
  if(CALCPI_HAS_fstack_protector_strong)
    add_link_options(-fstack-protector-strong)
  endif()
  return()
endif()

calcpi_harden_compile(-fstack-clash-protection)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  calcpi_harden_compile(-fcf-protection)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
  calcpi_harden_compile(-mbranch-protection=standard)
endif()

# Fortified calls need the optimiser: only where the build type turns it on, or the caller's flags.
if(NOT CMAKE_CXX_FLAGS MATCHES "_FORTIFY_SOURCE" AND NOT "$ENV{CPPFLAGS}" MATCHES "_FORTIFY_SOURCE")
  add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
endif()

set(CMAKE_POSITION_INDEPENDENT_CODE ON)
check_pie_supported()
foreach(flag -Wl,-z,relro -Wl,-z,now)
  if(NOT CMAKE_EXE_LINKER_FLAGS MATCHES "${flag}")
    add_link_options(${flag})
  endif()
endforeach()
