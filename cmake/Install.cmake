# `cmake --install build --prefix ~/.local` (or /usr/local, ...) installs Quillbox as a desktop
# program: the program in bin/, its PDF reader in lib/quillbox/ (where the program looks for it,
# platform/PdfDocument.cpp), the desktop entry that opens the clip files with the installed
# program, the shared-mime-info package that names the clip files, and the icons of the hicolor
# theme (tools/make_desktop_icons.cpp draws them). The same files under the same names as
# packaging/install-desktop.sh writes for ./run, so an installation into ~/.local takes the place
# of the build folder's registration.
install(TARGETS quillbox RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS quillbox_pdf LIBRARY DESTINATION ${QB_PDF_MODULE_INSTALL_DIR})
install(FILES packaging/quillbox-clips.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(DIRECTORY packaging/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
# The desktop entry names the program by its installed path, known only when installing (the
# prefix may be given then); the script writes it and refreshes the desktop's databases.
install(CODE "set(QB_DESKTOP_ENTRY_SOURCE \"${CMAKE_CURRENT_SOURCE_DIR}/packaging/quillbox.desktop\")
              set(QB_INSTALL_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
              set(QB_INSTALL_DATADIR \"${CMAKE_INSTALL_DATADIR}\")")
install(SCRIPT cmake/InstallDesktopEntry.cmake)

# The test of an installation: into a fresh prefix, the files checked with the desktop's tools,
# and the installed program run on an X server of its own, where it records a layout copy with its
# PDF picture through the installed PDF reader (tests/install/installed-program.sh). The copy is
# offered by a small program of the test's own.
add_executable(quillbox_offer_layout_copy tests/install/OfferLayoutCopy.cpp)
target_link_libraries(quillbox_offer_layout_copy PRIVATE Qt6::Gui)
add_test(NAME Install.AnInstalledQuillboxWorksOnTheDesktop
         COMMAND sh ${CMAKE_SOURCE_DIR}/tests/install/installed-program.sh ${CMAKE_BINARY_DIR}
                 $<TARGET_FILE:quillbox_offer_layout_copy> ${CMAKE_SOURCE_DIR})
