# Runs at install time, so the entry names the prefix the files really go to
# (cmake --install --prefix, or the package's /usr).
set(PREFIX "${CMAKE_INSTALL_PREFIX}")
set(dir "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/applications")
file(MAKE_DIRECTORY "${dir}")
configure_file("${BURNWICK_SOURCE}/packaging/burnwick.desktop.in" "${dir}/burnwick.desktop" @ONLY)
message(STATUS "Installing: ${dir}/burnwick.desktop")
