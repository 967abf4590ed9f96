# The Debian package of what `cmake --install` puts under /usr. Its
# dependencies are those of the linked libraries, found by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME md5hashwerte)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_VENDOR Morvelan)
set(CPACK_PACKAGE_CONTACT "Morvelan <md5hashwerte@morvelan.de>")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Beyond the libraries: the window's layout is measured against Liberation
# Sans, which stands in for "MS Sans Serif"; Qt's German texts for its file
# and font dialogs come from the translations package.
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-liberation2)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "compute the MD5 checksums of files in a German window
MD5 Hashwerte berechnen is a small Qt desktop tool with a German user
interface: pick one or more files and it lists each file's MD5 digest
(RFC 1321) as 32 hexadecimal characters, in upper or lower case and
optionally in groups of four. The list can be saved to a text file and its
font chosen; these options are remembered between runs.
The package also holds hashwerte, the same engine on the command line,
with the options, output and exit codes of md5sum and sha256sum.")

include(CPack)
