# Folder conventions: every *.cpp of a folder or of its subfolders (a program's room)
# that is not a *_test.cpp belongs to the folder's library; every *_test.cpp is a unit
# test of that folder, labelled by subsystem.

function(zpay_collect_sources out)
  set(result "")
  foreach(folder ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    foreach(f ${found})
      if(NOT f MATCHES "_test\\.cpp$")
        list(APPEND result ${f})
      endif()
    endforeach()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# One static library zpay_FOLDER per folder named, in the order given (the folder order,
# from the ground up): each links the one before it. Beside each, its layer check
# zpay_FOLDER_layer_check links every object of the library (not only those a program
# happens to use) against the libraries below it alone, so a call into a folder above
# is an undefined reference and the build fails.
function(zpay_folder_libraries)
  set(below "")
  foreach(folder ${ARGN})
    zpay_collect_sources(sources ${folder})
    add_library(zpay_${folder} STATIC ${sources})
    target_include_directories(zpay_${folder} PUBLIC ${CMAKE_SOURCE_DIR})
    if(below)
      target_link_libraries(zpay_${folder} PUBLIC ${below})
    endif()
    add_executable(zpay_${folder}_layer_check ${CMAKE_SOURCE_DIR}/cmake/layer_check_main.cpp)
    target_link_libraries(zpay_${folder}_layer_check PRIVATE -Wl,--whole-archive zpay_${folder} -Wl,--no-whole-archive)
    set_target_properties(zpay_${folder}_layer_check PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/layer_checks)
    set(below zpay_${folder})
  endforeach()
endfunction()

# The ctest label of a unit test file: its folder, except in platform/, whose seams
# serve several subsystems and are labelled by what they stand in for.
function(zpay_test_label folder file out)
  set(label ${folder})
  if(folder STREQUAL "platform")
    get_filename_component(base ${file} NAME)
    if(base MATCHES "^(video|keyboard|terminal|renderer|codepage)")
      set(label console)
    elseif(base MATCHES "^(dos_files|printer|file)")
      set(label files)
    else()
      set(label shell)
    endif()
  endif()
  set(${out} ${label} PARENT_SCOPE)
endfunction()

function(zpay_folder_tests folder)
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*_test.cpp)
  if(NOT tests)
    return()
  endif()
  set(libs ${ARGN})
  foreach(t ${tests})
    zpay_test_label(${folder} ${t} label)
    list(APPEND by_label_${label} ${t})
    list(APPEND labels ${label})
  endforeach()
  list(REMOVE_DUPLICATES labels)
  foreach(label ${labels})
    set(target ${folder}_${label}_tests)
    add_executable(${target} ${by_label_${label}})
    target_link_libraries(${target} PRIVATE ${libs})
    # A folder's tests link its library (and through it the folders below); the
    # overlays' tests, whose folder has no library of its own, the framework.
    if(TARGET zpay_${folder})
      target_link_libraries(${target} PRIVATE zpay_${folder})
    else()
      target_link_libraries(${target} PRIVATE zpay_framework)
    endif()
    target_link_libraries(${target} PRIVATE zpay_test_support GTest::gtest GTest::gtest_main)
    target_compile_definitions(${target} PRIVATE
      ZPAY_BIN_DIR="${ZPAY_BIN_DIR}" ZPAY_TEST_PROGRAM_DIR="${ZPAY_TEST_PROGRAM_DIR}"
      ZPAY_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    gtest_discover_tests(${target} PROPERTIES LABELS ${label} DISCOVERY_TIMEOUT 60)
  endforeach()
endfunction()

# An executable of build/bin/ from one source file of overlays/ (plus the libraries named).
function(zpay_program name source)
  add_executable(${name} ${source})
  set_target_properties(${name} PROPERTIES OUTPUT_NAME ${name} RUNTIME_OUTPUT_DIRECTORY ${ZPAY_BIN_DIR})
  target_link_libraries(${name} PRIVATE ${ARGN} zpay_framework)
endfunction()
