# Installing the two desktop programs: `cmake --install build --prefix DIR` puts
#   DIR/bin/TolvaneMac, DIR/bin/NotewellMac          the programs (each finds the other beside it)
#   DIR/lib/quorvine/                                 the project's shared libraries (the programs' run path)
#   DIR/share/quorvine/                               the resource folder: data files, tables, images, pages
#   DIR/share/applications/*.desktop                  the menu entries
#   DIR/share/icons/hicolor/64x64/apps/*.png          their icons
#   DIR/share/dbus-1/services/*.service               the programs' bus names
# The programs find the resource folder from their own place (platform/src/bundle.cpp): the build tree's
# data/ beside bin/, else the installed share/quorvine/ (HWR_RESOURCE_DIR still names another).
#
# Included twice from the top CMakeLists.txt: hwr_install_directories() before the modules (the resource
# folder's place is compiled into the platform library), hwr_install_rules() after them.

include(GNUInstallDirs)

macro(hwr_install_directories)
    set(HWR_INSTALL_LIBDIR ${CMAKE_INSTALL_LIBDIR}/quorvine)
    set(HWR_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/quorvine)
    # The resource folder as seen from the programs' folder ("../share/quorvine"), so an installation may
    # be moved or installed under another prefix.
    file(RELATIVE_PATH HWR_INSTALLED_RESOURCE_DIR /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${HWR_INSTALL_DATADIR})
    file(RELATIVE_PATH HWR_INSTALLED_LIBRARY_DIR /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${HWR_INSTALL_LIBDIR})
endmacro()

function(hwr_install_rules)
    set(programs TolvaneMac NotewellMac)
    set(libraries platform platform_graphics platform_desktop platform_gtk platform_hid platform_http
                  platform_speech foundation QZRecognizer QZHidPad QZMemoDatabase QZCalendarSetting)
    # Installed, each program and library finds the project's libraries in lib/quorvine/.
    set_target_properties(${programs} PROPERTIES INSTALL_RPATH "$ORIGIN/${HWR_INSTALLED_LIBRARY_DIR}")
    set_target_properties(${libraries} PROPERTIES INSTALL_RPATH "$ORIGIN")
    install(TARGETS ${programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(TARGETS ${libraries} LIBRARY DESTINATION ${HWR_INSTALL_LIBDIR})

    # The resource folder as the build writes it, without what only the tests and the trainers read.
    install(DIRECTORY ${HWR_DATA_DIR}/ DESTINATION ${HWR_INSTALL_DATADIR}
            PATTERN "hwr-fixture*" EXCLUDE
            PATTERN "*.stamp" EXCLUDE
            PATTERN "*.tmp" EXCLUDE)

    # The menu entries, icons and bus names, written at install time with the prefix installed to.
    set(desktop ${CMAKE_SOURCE_DIR}/cmake/desktop)
    install(FILES ${HWR_DATA_DIR}/main.ico DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps
            RENAME com.quorvine.tolvanemac.png)
    install(FILES ${HWR_DATA_DIR}/notewell-icon.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps
            RENAME com.quorvine.notewellmac.png)
    foreach(id com.quorvine.tolvanemac com.quorvine.notewellmac)
        install(CODE "
            set(HWR_INSTALLED_BINDIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
            set(root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}\")
            configure_file(${desktop}/${id}.desktop.in \"\${root}/applications/${id}.desktop\" @ONLY)
            configure_file(${desktop}/${id}.service.in \"\${root}/dbus-1/services/${id}.service\" @ONLY)
            message(STATUS \"Installing: \${root}/applications/${id}.desktop\")
            message(STATUS \"Installing: \${root}/dbus-1/services/${id}.service\")
        ")
    endforeach()
endfunction()
