# The folders of Quillbox, lowest layer first. A folder links only against the folders before it.
qb_library(toolkit DEPS ${QB_QT} PkgConfig::SQLITE3 PkgConfig::LIBXML2 PkgConfig::LIBXSLT Boost::context)
target_compile_definitions(qb_toolkit PUBLIC BOOST_ALL_NO_LIB)
target_link_options(qb_toolkit INTERFACE -rdynamic) # exception stacks name the program's own functions
qb_library(platform DEPS qb_toolkit)
qb_library(strings DEPS qb_toolkit)
qb_library(app DEPS qb_platform qb_strings)
qb_library(ui DEPS qb_app)
qb_library(clips DEPS qb_ui qb_strings qb_app)
qb_library(browser DEPS qb_ui qb_strings qb_app qb_platform)

# Shared test support: the test main (Qt application, temporary HOME) and fixtures helpers.
add_library(qb_testsupport STATIC tests/common/TestMain.cpp tests/common/TestSupport.cpp tests/common/TestSupport.h)
target_include_directories(qb_testsupport PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(qb_testsupport PUBLIC qb_toolkit GTest::gtest)

add_executable(quillbox main.cpp)
target_link_libraries(quillbox PRIVATE qb_app)

qb_tests(toolkit DEPS qb_toolkit)
qb_tests(platform DEPS qb_platform)
qb_tests(app DEPS qb_app)
qb_tests(strings DEPS qb_strings)
qb_tests(ui DEPS qb_ui)
qb_tests(clips DEPS qb_clips)
qb_tests(browser DEPS qb_browser)

if(QB_BUILD_BENCH)
  find_package(benchmark QUIET)
  file(GLOB bench_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
  if(benchmark_FOUND AND bench_srcs)
    add_executable(quillbox_bench ${bench_srcs})
    target_link_libraries(quillbox_bench PRIVATE qb_app qb_browser benchmark::benchmark)
  endif()
endif()
