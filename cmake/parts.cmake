# Each part of the module is a static library that sees only the folders its
# links allow. Its sources include each other as "folder/file.h"; the part's
# include directory, made in the build tree, holds one link to its own source
# folder, so an include of a folder that no linked part exposes does not
# resolve. The repository root is on no part's include path.

# The part's own include directory with the one folder it exposes.
function(corvane_include_view target folder)
  set(view ${CMAKE_BINARY_DIR}/include/${target})
  file(MAKE_DIRECTORY ${view})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${view}/${folder} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${view})
endfunction()

# A static library of the module: hidden symbols, so that the module file
# exports only its two entries; fuzz/ instruments every part listed here.
function(corvane_part target folder)
  add_library(${target} STATIC ${ARGN})
  target_compile_options(${target} PRIVATE -fvisibility=hidden -fvisibility-inlines-hidden)
  corvane_include_view(${target} ${folder})
  set_property(GLOBAL APPEND PROPERTY CORVANE_PARTS ${target})
endfunction()

# A library or program of host/: it sees host/NAME as "NAME/...", and the
# other host folders only through what it links, so that a program cannot
# include another program's files and the core none of theirs.
function(corvane_host_view target name scope)
  set(view ${CMAKE_BINARY_DIR}/include/${target})
  file(MAKE_DIRECTORY ${view})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/host/${name} ${view}/${name} SYMBOLIC)
  target_include_directories(${target} ${scope} ${view})
endfunction()
