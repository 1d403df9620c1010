# Warnings are errors in our own checks (make test, CI: QF_WERROR=ON), not in a player's own
# build, where a newer compiler's new warning (or a known false positive at -O3) must not stop it.
option(QF_WERROR "Treat compiler warnings as errors" OFF)
add_library(qf_options INTERFACE)
target_compile_options(qf_options INTERFACE -Wall -Wextra)
if(QF_WERROR)
  target_compile_options(qf_options INTERFACE -Werror)
endif()
target_include_directories(qf_options INTERFACE ${CMAKE_SOURCE_DIR}/src)
target_compile_definitions(qf_options INTERFACE QF_VERSION="${PROJECT_VERSION}")
if(QF_SANITIZE)
  target_compile_options(qf_options INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(qf_options INTERFACE -fsanitize=address,undefined)
endif()

# One executable per folder of sources: tests/<folder>, bench/<file>, tools/<folder>.
function(qf_collect_sources out)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()
