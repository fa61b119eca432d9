# A Debian package from the same install as `cmake --install`: cpack -G DEB in the build folder.
set(CPACK_PACKAGE_NAME vereskon)
set(CPACK_PACKAGE_VENDOR "Vereskon")
set(CPACK_PACKAGE_CONTACT "Vereskon <player@vereskon.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Проигрыватель песен диска «ВЕРЕСКОН»")
# Lines of the description as the package shows them, each within Debian's 80 columns.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Играет песни своего диска (звук в файлах WAV) одну за другой, показывает их"
  "деревом тем и песен, хранит выбор песен между запусками, ищет по названию"
  "и показывает слайды диска. Диск находится рядом с программой, среди"
  "подключённых носителей, указывается в командной строке или выбирается.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://vereskon.org/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the program loads at run time rather than links: GStreamer's elements for wave files,
# ADPCM and MP3 inside WAV and the sound output; Qt's platform plug-in for X11; the fonts that
# the windows' font names map to; Qt's own texts in Russian for the folder chooser. The sound
# outputs the player looks for, PulseAudio (which PipeWire desktops serve too) and ALSA, come
# in packages of their own.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, gstreamer1.0-plugins-bad, gstreamer1.0-libav, gstreamer1.0-pulseaudio, gstreamer1.0-alsa, fonts-dejavu-core, fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
include(CPack)
