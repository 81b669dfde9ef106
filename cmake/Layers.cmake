# The folders of Quillbox, lowest layer first. A folder links only against the folders before it.
qb_library(toolkit DEPS ${QB_QT} PkgConfig::SQLITE3 PkgConfig::LIBXML2 PkgConfig::LIBXSLT PkgConfig::PCRE2_16 Boost::context)
target_compile_definitions(qb_toolkit PUBLIC BOOST_ALL_NO_LIB)
target_link_options(qb_toolkit INTERFACE -rdynamic) # exception stacks name the program's own functions
qb_library(platform DEPS qb_toolkit)
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)
# The X11 clipboard's owner check (QtPasteboard).
target_link_libraries(qb_platform PRIVATE PkgConfig::XCB ${CMAKE_DL_LIBS})
# The font configuration read at the start (FontConfigurationLoad); Qt Gui loads the library anyway.
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
target_link_libraries(qb_platform PRIVATE PkgConfig::FONTCONFIG)
# Layout-object previews: PdfDocument loads Poppler through a module of its own beside the
# program, at the first PDF, since Poppler's libraries take longer to load than all the others.
add_library(quillbox_pdf MODULE pdfmodule/QuillboxPdf.cpp platform/PdfModule.h)
target_include_directories(quillbox_pdf PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(quillbox_pdf PRIVATE Qt6::Gui PkgConfig::POPPLER_QT6)
set_target_properties(quillbox_pdf PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
                      CXX_VISIBILITY_PRESET hidden)
add_dependencies(qb_platform quillbox_pdf)
# Installed, the module lives in a folder of the program's own under the library folder
# (cmake/Install.cmake); the program finds it there by the way from its own folder, so an
# installation works under any prefix, and the build folder's program still finds it beside it.
set(QB_PDF_MODULE_INSTALL_DIR "${CMAKE_INSTALL_LIBDIR}/quillbox")
file(RELATIVE_PATH qb_pdf_module_from_program "${CMAKE_INSTALL_FULL_BINDIR}"
     "${CMAKE_INSTALL_FULL_LIBDIR}/quillbox")
target_compile_definitions(qb_platform PRIVATE QB_PDF_MODULE_FROM_PROGRAM="${qb_pdf_module_from_program}")
qb_library(strings DEPS qb_toolkit)
# The UI library needs no part of the application shell, which shows its boxes through it.
qb_library(ui DEPS qb_platform qb_strings)
qb_library(app DEPS qb_ui)
# The code editor's text model, undo and message bus; the editor control joins it later.
qb_library(editor DEPS qb_ui)
qb_library(clips DEPS qb_ui qb_strings qb_app)
qb_library(steps DEPS qb_clips)
qb_library(stores DEPS qb_clips)
qb_library(clipboard DEPS qb_stores)
qb_library(macos DEPS qb_clipboard)
# The FileMaker process model and the companion plug-in channel (and, with the automation, the
# FileMaker automation). The channel's two notification names are build-time settings.
qb_library(filemaker DEPS qb_macos)
set(QB_HELPER_REQUEST_NOTIFICATION "com.orvenna.quillbox6.request" CACHE STRING
    "Name of the distributed notifications that carry Quillbox's requests to the companion plug-in")
set(QB_HELPER_REPORT_NOTIFICATION "com.orvenna.quillboxhelper.report" CACHE STRING
    "Name of the distributed notifications that carry the companion plug-in's reports")
target_compile_definitions(qb_filemaker PUBLIC QB_HELPER_REQUEST_NOTIFICATION="${QB_HELPER_REQUEST_NOTIFICATION}"
                           QB_HELPER_REPORT_NOTIFICATION="${QB_HELPER_REPORT_NOTIFICATION}")
# A program of the tests that plays the companion plug-in (tests/helpers/HelperChannel.h): the
# channel's names, its bus, and the tests' folder for its includes.
function(qb_helper_program target)
  target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/helpers/HelperChannel.h)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${target} PRIVATE Qt6::Core Qt6::DBus)
  target_compile_definitions(${target} PRIVATE QB_HELPER_REQUEST_NOTIFICATION="${QB_HELPER_REQUEST_NOTIFICATION}"
                             QB_HELPER_REPORT_NOTIFICATION="${QB_HELPER_REPORT_NOTIFICATION}")
endfunction()
# The main window, its toolbar, search bars and navigation; it holds the source browser, the clip
# lists and the viewer through interfaces of its own, which the folders above it plug.
qb_library(mainwindow DEPS qb_macos)
qb_library(browser DEPS qb_clips qb_ui qb_strings qb_app qb_platform qb_macos qb_mainwindow)
# The clip viewer; its text manipulator serves the scripting interface below it (through the
# interface that macos/ owns). The XML source view stands on the code editor.
qb_library(viewer DEPS qb_macos qb_clips qb_mainwindow qb_editor)
# The status-bar menu with its Snippets and History submenus, and the custom function installer
# window it opens; at the top, under the entry point alone.
qb_library(statusmenu DEPS qb_filemaker qb_mainwindow qb_stores qb_clipboard qb_app)
# The Manage Database palette beside FileMaker and the occurrence selector; at the top beside the
# status-bar menu, which reaches the palette through the application's services.
qb_library(palettes DEPS qb_filemaker qb_app qb_ui)
# The preferences window with its panes; the Colors pane is the viewer's. At the top, beside the
# status-bar menu, under the entry point alone.
qb_library(prefswindow DEPS qb_viewer qb_mainwindow qb_stores qb_clipboard qb_macos qb_app)
# The diagnostic windows: the FileMaker model debug window and the live-object viewer; at the
# top, under the entry point alone (the debug window reaches the occurrence selector through the
# application's services).
qb_library(diagnostics DEPS qb_filemaker qb_clipboard qb_app)

# Shared test support: the test main (Qt application, temporary HOME) and fixtures helpers.
add_library(qb_testsupport STATIC tests/common/TestMain.cpp tests/common/TestSupport.cpp tests/common/TestSupport.h
            tests/common/ScreenPixels.cpp tests/common/ScreenPixels.h)
target_include_directories(qb_testsupport PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(qb_testsupport PUBLIC qb_toolkit GTest::gtest)
# Where the sources and the shared FileMaker corpus are; the environment may override both.
target_compile_definitions(qb_testsupport PRIVATE QB_SOURCE_DIR_DEFAULT="${CMAKE_SOURCE_DIR}"
                           QB_CORPUS_DIR_DEFAULT="${CMAKE_SOURCE_DIR}/../shared/corpus")

# The simulated FileMaker (an Accessibility tree that reacts to menu presses, keys and clicks),
# shared by the tests of every folder that drives FileMaker.
add_library(qb_simulatedfilemaker STATIC tests/common/SimulatedFileMaker.cpp tests/common/SimulatedFileMaker.h)
target_include_directories(qb_simulatedfilemaker PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(qb_simulatedfilemaker PUBLIC qb_platform)

add_executable(quillbox main.cpp)
target_link_libraries(quillbox PRIVATE qb_all)
# The program users run carries none of the entry points that only tests call (the test doubles
# of the libraries, the resets and knobs "...ForTests", the probe's hold on a clip read): the link
# drops every section nothing of the program reaches. The program's functions are exported for
# the names in exception stacks (-rdynamic, see qb_toolkit), and an exported function counts as
# reached: the script keeps those entry points out of the export (ShippedProgram test below).
target_link_options(quillbox PRIVATE -Wl,--gc-sections
                    -Wl,--version-script=${CMAKE_SOURCE_DIR}/cmake/quillbox-exports.map)
set_property(TARGET quillbox APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/quillbox-exports.map)
add_test(NAME ShippedProgram.CarriesNoEntryPointOfTheTests
         COMMAND sh -c [=[
found=$(nm -C "$1" | grep -E 'ForTests|Double::|QBClipOpening::readingThread') || true
[ -z "$found" ] || { echo "entry points only tests call, in $1:"; echo "$found"; exit 1; }
nm -C "$1" | grep -q ' T main$'
]=] sh $<TARGET_FILE:quillbox>)
# The end-to-end tests drive a build of the program with a test probe on the session bus, which
# tells them where its widgets are on the screen; the shipped quillbox has no probe.
add_executable(quillbox_e2e main.cpp tests/e2eprobe/TestProbe.cpp tests/e2eprobe/TestProbe.h)
target_compile_definitions(quillbox_e2e PRIVATE QB_E2E_PROBE)
target_include_directories(quillbox_e2e PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(quillbox_e2e PRIVATE qb_all)

# Qt's test module: simulated input and QAbstractItemModelTester for the toolkit's controls.
qb_tests(toolkit DEPS qb_toolkit Qt6::Test)
# The pixel tests once more at scale factor 2, where each point is two by two device pixels.
if(TARGET tests_toolkit)
  gtest_discover_tests(tests_toolkit TEST_PREFIX "scale2." TEST_FILTER "Pixels*" DISCOVERY_MODE PRE_TEST
                       PROPERTIES ENVIRONMENT "QT_SCALE_FACTOR=2" DISCOVERY_TIMEOUT 60)
endif()
qb_tests(platform DEPS qb_platform)
# The clipboard tests play a clipboard manager on an X connection of their own.
if(TARGET tests_platform)
  target_link_libraries(tests_platform PRIVATE PkgConfig::XCB)
endif()
qb_tests(app DEPS qb_app)
qb_tests(strings DEPS qb_strings)
# The UI library's stored positions and recent searches are tested against the real preferences
# store, which the application shell plugs in.
qb_tests(ui DEPS qb_ui qb_app Qt6::Test)
qb_tests(mainwindow DEPS qb_mainwindow Qt6::Test)
# The source browser in the real main window, with Qt's simulated input.
qb_tests(browser DEPS qb_browser Qt6::Test)
qb_tests(clips DEPS qb_clips)
qb_tests(steps DEPS qb_steps)
qb_tests(stores DEPS qb_stores)
qb_tests(clipboard DEPS qb_clipboard)
qb_tests(macos DEPS qb_macos qb_viewer)
if(TARGET tests_macos)
  # The single-instance test starts the program itself, twice.
  target_compile_definitions(tests_macos PRIVATE QB_QUILLBOX_BINARY="$<TARGET_FILE:quillbox>")
  add_dependencies(tests_macos quillbox)
endif()
qb_tests(filemaker DEPS qb_filemaker qb_simulatedfilemaker)
if(TARGET tests_filemaker)
  # The companion plug-in of the tests: a program of its own on the session bus, which answers
  # requests and sends the reports it is told to.
  add_executable(quillbox_helper_standin tests/helpers/HelperStandIn.cpp)
  qb_helper_program(quillbox_helper_standin)
  target_compile_definitions(tests_filemaker PRIVATE QB_HELPER_STANDIN="$<TARGET_FILE:quillbox_helper_standin>")
  add_dependencies(tests_filemaker quillbox_helper_standin)
endif()
qb_tests(editor DEPS qb_editor Qt6::Test)
qb_tests(viewer DEPS qb_viewer qb_steps Qt6::Test)
qb_tests(statusmenu DEPS qb_statusmenu qb_simulatedfilemaker Qt6::Test)
qb_tests(palettes DEPS qb_palettes qb_statusmenu qb_simulatedfilemaker Qt6::Test)
qb_tests(prefswindow DEPS qb_prefswindow qb_browser Qt6::Test)
qb_tests(diagnostics DEPS qb_diagnostics qb_simulatedfilemaker Qt6::Test)
# The tests on the real X server (suites named X11...: the clipboard, screenshots of windows) run
# once more on the xcb platform, one at a time since they share the display and its clipboard; on
# other platforms they skip themselves.
foreach(name toolkit platform app clipboard macos ui mainwindow browser editor viewer statusmenu palettes prefswindow diagnostics)
  if(NOT TARGET tests_${name})
    continue()
  endif()
  # The platform is chosen by Qt's -platform argument (it wins over QT_QPA_PLATFORM).
  gtest_discover_tests(tests_${name} TEST_PREFIX "xcb." TEST_FILTER "X11*" DISCOVERY_MODE PRE_TEST
                       EXTRA_ARGS -platform xcb
                       PROPERTIES ENVIRONMENT "QB_CORPUS_DIR=${CMAKE_CURRENT_SOURCE_DIR}/../shared/corpus"
                                  RESOURCE_LOCK x11-clipboard
                       DISCOVERY_TIMEOUT 60)
endforeach()

# The end-to-end tests: the real program on a desktop of each test's own (Xvfb, openbox, a session
# bus), driven through XTest and read back from the X server; `ctest -L e2e` runs them alone.
pkg_check_modules(XTST REQUIRED IMPORTED_TARGET x11 xtst)
add_library(qb_e2e STATIC tests/e2esupport/E2ESession.cpp tests/e2esupport/E2ESession.h
            tests/e2esupport/XDisplay.cpp tests/e2esupport/XDisplay.h)
# (FileMakerWindow.cpp is a program of its own, below.)
target_include_directories(qb_e2e PUBLIC ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(qb_e2e PUBLIC Qt6::Core Qt6::Gui Qt6::DBus GTest::gtest PRIVATE PkgConfig::XTST PkgConfig::SQLITE3)
# The stand-in FileMaker of the desktop: a window the program takes for FileMaker's.
# It plays FileMaker's companion plug-in on the session bus too: its windows are reported as
# FileMaker's, and it answers the program's requests about its file.
add_executable(quillbox_e2e_filemaker tests/e2esupport/FileMakerWindow.cpp)
target_link_libraries(quillbox_e2e_filemaker PRIVATE Qt6::Widgets PkgConfig::XCB)
qb_helper_program(quillbox_e2e_filemaker)
target_compile_definitions(qb_e2e PRIVATE QB_QUILLBOX_E2E_BINARY="$<TARGET_FILE:quillbox_e2e>"
                           QB_FILEMAKER_WINDOW_BINARY="$<TARGET_FILE:quillbox_e2e_filemaker>")
file(GLOB e2e_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/e2e/*.cpp)
if(e2e_srcs)
  add_executable(tests_e2e ${e2e_srcs})
  target_link_libraries(tests_e2e PRIVATE qb_testsupport qb_e2e GTest::gtest)
  add_dependencies(tests_e2e quillbox_e2e quillbox_e2e_filemaker)
  gtest_discover_tests(tests_e2e DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES LABELS e2e
                                  ENVIRONMENT "QB_CORPUS_DIR=${CMAKE_CURRENT_SOURCE_DIR}/../shared/corpus")
endif()

# The README's picture of the main window, made on a desktop of the end-to-end harness when asked
# for: `cmake --build build --target quillbox_screenshot && build/quillbox_screenshot docs/main-window.png`.
add_executable(quillbox_screenshot EXCLUDE_FROM_ALL tools/screenshot/MainWindowScreenshot.cpp)
target_link_libraries(quillbox_screenshot PRIVATE qb_testsupport qb_e2e Qt6::Gui)
add_dependencies(quillbox_screenshot quillbox_e2e quillbox_e2e_filemaker)

if(QB_BUILD_BENCH)
  find_package(benchmark QUIET)
  file(GLOB bench_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
  if(benchmark_FOUND AND bench_srcs)
    add_executable(quillbox_bench ${bench_srcs})
    # The GUI benchmarks wait for the X server to have drawn what they time (one round trip).
    target_link_libraries(quillbox_bench PRIVATE qb_all benchmark::benchmark PkgConfig::XCB)
    # The search benchmark types into the program through XTEST, with the end-to-end tests' hands.
    target_sources(quillbox_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/e2esupport/XDisplay.cpp)
    target_include_directories(quillbox_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(quillbox_bench PRIVATE PkgConfig::XTST)
    # The FileMaker corpus where the tests find it, whatever folder the run starts in.
    target_compile_definitions(quillbox_bench PRIVATE QB_CORPUS_DIR_DEFAULT="${CMAKE_SOURCE_DIR}/../shared/corpus")
    # The start-up and idle benchmarks run the program itself beside a bare Qt program with one
    # list, each as a whole process.
    add_executable(quillbox_bare_window ${CMAKE_SOURCE_DIR}/bench/reference/BareWindow.cpp)
    target_link_libraries(quillbox_bare_window PRIVATE Qt6::Widgets)
    add_dependencies(quillbox_bench quillbox quillbox_bare_window)
    # Debian's QScintilla is the speed reference of the code editor's text model, and only the
    # benchmarks link it; without it they build and run without the reference.
    find_library(QSCINTILLA_LIBRARY NAMES qscintilla2_qt6)
    find_path(QSCINTILLA_INCLUDE_DIR Qsci/qsciscintilla.h PATHS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_HEADERS}"
              PATH_SUFFIXES qt6 x86_64-linux-gnu/qt6)
    if(QSCINTILLA_LIBRARY AND QSCINTILLA_INCLUDE_DIR)
      target_include_directories(quillbox_bench SYSTEM PRIVATE ${QSCINTILLA_INCLUDE_DIR})
      target_link_libraries(quillbox_bench PRIVATE ${QSCINTILLA_LIBRARY})
      target_compile_definitions(quillbox_bench PRIVATE QB_HAVE_QSCINTILLA)
      # The anchor of the big-clip open as a window of its own: xmllint --format, then QScintilla.
      add_executable(quillbox_qsci_anchor ${CMAKE_SOURCE_DIR}/bench/reference/QsciAnchor.cpp)
      target_include_directories(quillbox_qsci_anchor SYSTEM PRIVATE ${QSCINTILLA_INCLUDE_DIR})
      target_link_libraries(quillbox_qsci_anchor PRIVATE Qt6::Widgets ${QSCINTILLA_LIBRARY})
      add_dependencies(quillbox_bench quillbox_qsci_anchor)
    endif()
    # The big-clip open benchmark learns where the program's rows and views lie from the end-to-end
    # build's probe, then measures the program itself there.
    add_dependencies(quillbox_bench quillbox_e2e)
    # The recorder's road as a program of its own, which the benchmarks run as a whole process
    # beside xmllint. It links what the road needs and no more: none of the benchmarks' own
    # helpers (their editor fields and the benchmark library), and of the libraries only those
    # the road calls, so its peak is the road's memory, not that of libraries it never uses.
    add_executable(quillbox_record_road bench/road/RecordRoad.cpp bench/StepWorld.cpp)
    target_include_directories(quillbox_record_road PRIVATE ${CMAKE_SOURCE_DIR}/bench)
    target_link_libraries(quillbox_record_road PRIVATE qb_all)
    target_link_options(quillbox_record_road PRIVATE -Wl,--as-needed -Wl,-O1)
    add_dependencies(quillbox_bench quillbox_record_road)
    target_compile_definitions(quillbox_bench PRIVATE QB_RECORD_ROAD="$<TARGET_FILE:quillbox_record_road>")
    # One list of the history store as a program of its own, which the store benchmarks run as a
    # whole process beside the sqlite3 program. It links the store alone, and of the store only
    # what a list needs: no clip model, no Qt Gui or Widgets and none of the libraries below them,
    # which would take most of its start (the test below keeps it so).
    add_executable(quillbox_history_list bench/store/HistoryList.cpp)
    target_link_libraries(quillbox_history_list PRIVATE qb_stores)
    target_link_options(quillbox_history_list PRIVATE -Wl,--as-needed -Wl,-O1)
    add_dependencies(quillbox_bench quillbox_history_list)
    target_compile_definitions(quillbox_bench PRIVATE QB_HISTORY_LIST="$<TARGET_FILE:quillbox_history_list>")
    add_test(NAME StoreListProgram.LinksNoGuiLibrary
             COMMAND sh -c "readelf -d \"$1\" | grep NEEDED && ! readelf -d \"$1\" | grep -Eq 'libQt6(Gui|Widgets)'"
                     sh $<TARGET_FILE:quillbox_history_list>)
    # Nor the XML parser, which the allocator's start settings once brought along (libxml2 and
    # its own libraries, a millisecond of loading and relocation at each start).
    add_test(NAME StoreListProgram.LinksNoXmlParser
             COMMAND sh -c "readelf -d \"$1\" | grep -q NEEDED && ! readelf -d \"$1\" | grep -q 'libxml2'"
                     sh $<TARGET_FILE:quillbox_history_list>)
    # A listing reads a current history (through a map of the file) and leaves it as it was,
    # byte for byte, whatever list it makes. (A new file is stamped with its version at its
    # second open, hence the two runs first.)
    add_test(NAME StoreListProgram.AListingLeavesTheHistoryFileAsItWas
             COMMAND sh -c [=[
               home=$(mktemp -d) && trap 'rm -rf "$home"' EXIT &&
               XDG_DATA_HOME="$home" "$1" all > /dev/null && XDG_DATA_HOME="$home" "$1" all > /dev/null &&
               file="$home/Orvenna/Quillbox 6/QuillboxClipDB" &&
               sqlite3 "$file" "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300)
                                INSERT INTO cliphistory (flag, unread, window, timestamp, class, data, comment,
                                                         clipboardAsText, name)
                                SELECT i % 2, i % 3 = 0, 'W', datetime('now', 'localtime'), 'XMSS',
                                       '<fmxmlsnippet>' || hex(randomblob(3000)) || '</fmxmlsnippet>', 'note ' || i,
                                       'Set Variable ' || i, 'clip ' || i FROM n" &&
               before=$(cksum < "$file") &&
               test "$(XDG_DATA_HOME="$home" "$1" all)" = 300 &&
               test "$(XDG_DATA_HOME="$home" "$1" --page 40 all)" = 40 &&
               test "$(XDG_DATA_HOME="$home" "$1" today "note 12")" = 11 &&
               test "$(XDG_DATA_HOME="$home" "$1" XMFD)" = 0 &&
               test "$(cksum < "$file")" = "$before"]=]
                     sh $<TARGET_FILE:quillbox_history_list>)
    # Without widgets a message box goes to the log: a history made by a newer version is
    # listed, its message written out, and the program ends normally.
    add_test(NAME StoreListProgram.ANewerHistoryIsListedAndItsMessageLogged
             COMMAND sh -c [=[
               home=$(mktemp -d) && trap 'rm -rf "$home"' EXIT &&
               XDG_DATA_HOME="$home" "$1" all > /dev/null &&
               sqlite3 "$home/Orvenna/Quillbox 6/QuillboxClipDB" "PRAGMA user_version = 99999999" &&
               test "$(XDG_DATA_HOME="$home" "$1" all 2> "$home/log")" = 0 &&
               grep -q "designed for a newer version" "$home/log"]=]
                     sh $<TARGET_FILE:quillbox_history_list>)
  endif()
endif()

# qb_all: every library of the program (each qb_<folder> made by qb_library above), for the
# program and the benchmarks. The list is taken from the targets, so a new folder joins it.
add_library(qb_all INTERFACE)
get_property(qb_targets DIRECTORY PROPERTY BUILDSYSTEM_TARGETS)
foreach(t IN LISTS qb_targets)
  if(t MATCHES "^qb_" AND NOT t STREQUAL "qb_testsupport" AND NOT t STREQUAL "qb_simulatedfilemaker"
     AND NOT t STREQUAL "qb_e2e" AND NOT t STREQUAL "qb_all")
    target_link_libraries(qb_all INTERFACE ${t})
  endif()
endforeach()
