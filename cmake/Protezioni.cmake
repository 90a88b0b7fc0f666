# The hardening that Debian and Fedora give every program, and paths that do
# not depend on the build folder. Each setting is added only where the
# toolchain accepts it (another compiler, macOS, arm64) and where the
# packager has not chosen it already (CXXFLAGS, LDFLAGS, or the compiler's
# own defaults). Instrumented builds keep their sanitizers' own layout;
# PERSONALE_HARDEN=OFF leaves all of it to the packager.

include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)
include(CheckLinkerFlag)

# What the packager gave, in every form it reaches CMake.
string(TOUPPER "${CMAKE_BUILD_TYPE}" personale_tipo)
set(personale_dati
    "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${personale_tipo}} ${CMAKE_EXE_LINKER_FLAGS} ${CMAKE_EXE_LINKER_FLAGS_${personale_tipo}}")

# Adds the compiler option `opzione` unless `dato` (a regular expression)
# matches the packager's flags or the compiler refuses it.
function(personale_compila opzione dato)
  if(personale_dati MATCHES "${dato}")
    return()
  endif()
  string(MAKE_C_IDENTIFIER "personale_accetta${opzione}" risultato)
  check_cxx_compiler_flag(${opzione} ${risultato})
  if(${risultato})
    add_compile_options(${opzione})
  endif()
endfunction()

# The same for a linker option.
function(personale_collega opzione dato)
  if(personale_dati MATCHES "${dato}")
    return()
  endif()
  string(MAKE_C_IDENTIFIER "personale_collega${opzione}" risultato)
  check_linker_flag(CXX ${opzione} ${risultato})
  if(${risultato})
    add_link_options(${opzione})
  endif()
endfunction()

set(personale_pie OFF)
if(PERSONALE_HARDEN AND NOT PERSONALE_SANITIZE AND NOT MSVC AND NOT WIN32)
  # PIE by hand: a static program overrides -pie with -static-pie, given last.
  if(NOT personale_dati MATCHES "-f(no-)?(pie|PIE|pic|PIC)|-(no-)?pie")
    check_cxx_compiler_flag(-fPIE personale_accetta_fpie)
    check_linker_flag(CXX -pie personale_collega_pie)
    if(personale_accetta_fpie AND personale_collega_pie)
      add_compile_options(-fPIE)
      add_link_options(-pie)
      set(personale_pie ON)
    endif()
  endif()
  personale_compila(-fstack-protector-strong "-f(no-)?stack-protector")
  personale_compila(-fcf-protection "-f(no-)?cf-protection")
  personale_collega(-Wl,-z,relro,-z,now "relro")
  personale_collega(-Wl,-z,noexecstack "execstack")

  # Fortified calls need optimization; a setting of the packager's or of the
  # compiler's own (some distributions define it) is kept as it is.
  set(CMAKE_REQUIRED_FLAGS -O2)
  check_cxx_source_compiles(
    "#include <cstdio>
     #ifdef _FORTIFY_SOURCE
     #error _FORTIFY_SOURCE is given
     #endif
     int main() { return 0; }"
    personale_fortify_libero)
  unset(CMAKE_REQUIRED_FLAGS)
  if(personale_fortify_libero)
    add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  endif()
endif()

# The same sources give the same bytes wherever they are built.
if(NOT MSVC)
  check_cxx_compiler_flag(-ffile-prefix-map=a=b personale_accetta_prefisso)
  if(personale_accetta_prefisso)
    add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=
                        -ffile-prefix-map=${CMAKE_BINARY_DIR}/=)
  endif()
endif()

# With PERSONALE_STATIC, links `bersaglio` statically: position-independent
# where the toolchain can (-static-pie), plainly static elsewhere.
function(personale_collega_staticamente bersaglio)
  if(NOT PERSONALE_STATIC OR MSVC)
    return()
  endif()
  if(personale_pie)
    check_linker_flag(CXX -static-pie personale_collega_static_pie)
    if(personale_collega_static_pie)
      target_link_options(${bersaglio} PRIVATE -static-pie)
      return()
    endif()
  endif()
  check_linker_flag(CXX -static personale_collega_static)
  if(personale_collega_static)
    target_link_options(${bersaglio} PRIVATE -static)
  else()
    message(WARNING "This toolchain cannot link statically: personale is linked dynamically")
  endif()
endfunction()
