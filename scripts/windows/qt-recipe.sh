# How Qt base is cross-built (sourced by build-deps.sh). The hash of this file keys the cache
# SPDX-License-Identifier: GPL-3.0-or-later
# folder, so a change here builds Qt afresh. Called in an empty work folder $WORK.
#
# Widgets' printing is on for the charts library; OpenGL is off, and with it dynamic GL (the
# Windows platform plugin does not build with one and not the other). Tablet events are off:
# Debian's source leaves out the Wintab headers they need. Everything else Qt would take from the
# system is its bundled copy, since Debian ships only zlib for mingw.
qt_sources() {
  cd "$WORK/src" && apt-get source --only-source "qt6-base=$QT_DEBIAN_VERSION"
}

qtbase_configure() {
  write_toolchain "$WORK/mingw64.cmake" "$WIN_QT"
  cmake -G Ninja -S "$(echo "$WORK"/src/qt6-base-*/)" -B "$WORK/build/qtbase" \
    -DCMAKE_TOOLCHAIN_FILE="$WORK/mingw64.cmake" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_INSTALL_PREFIX="$WIN_QT" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_pkg_config=OFF -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF \
    -DFEATURE_printsupport=ON -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF \
    -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_vulkan=OFF \
    -DFEATURE_tabletevent=OFF -DFEATURE_zstd=OFF -DFEATURE_androiddeployqt=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF \
    -DFEATURE_system_jpeg=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_freetype=OFF \
    -DFEATURE_system_doubleconversion=OFF
}

qtbase_build() { cmake --build "$WORK/build/qtbase" --parallel "$QT_JOBS"; }
qtbase_install() { cmake --install "$WORK/build/qtbase"; }
