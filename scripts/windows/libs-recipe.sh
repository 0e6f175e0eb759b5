# How the other libraries are cross-built against the cached Qt (sourced by build-deps.sh). The
# SPDX-License-Identifier: GPL-3.0-or-later
# hash of this file keys their folder $WIN_LIBS. Called in an empty work folder $WORK.
libs_sources() {
  cd "$WORK/src" && apt-get source --only-source libzip nlohmann-json3 googletest qcustomplot
}

libzip() {
  cmake -G Ninja -S "$(echo "$WORK"/src/libzip-*/)" -B "$WORK/build/libzip" \
    -DCMAKE_TOOLCHAIN_FILE="$WIN_TOOLCHAIN" \
    -DCMAKE_INSTALL_PREFIX="$WIN_LIBS" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
    -DENABLE_GNUTLS=OFF -DENABLE_OPENSSL=OFF -DENABLE_MBEDTLS=OFF -DENABLE_COMMONCRYPTO=OFF \
    -DENABLE_WINDOWS_CRYPTO=OFF -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF \
    -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
  cmake --build "$WORK/build/libzip" --parallel "$JOBS"
  cmake --install "$WORK/build/libzip"
}

nlohmann_json() {
  cmake -G Ninja -S "$(echo "$WORK"/src/nlohmann-json3-*/)" -B "$WORK/build/json" \
    -DCMAKE_TOOLCHAIN_FILE="$WIN_TOOLCHAIN" -DCMAKE_INSTALL_PREFIX="$WIN_LIBS" -DJSON_BuildTests=OFF
  cmake --install "$WORK/build/json"
}

googletest() {
  cmake -G Ninja -S "$(echo "$WORK"/src/googletest-*/)" -B "$WORK/build/gtest" \
    -DCMAKE_TOOLCHAIN_FILE="$WIN_TOOLCHAIN" \
    -DCMAKE_INSTALL_PREFIX="$WIN_LIBS" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF
  cmake --build "$WORK/build/gtest" --parallel "$JOBS"
  cmake --install "$WORK/build/gtest"
}

# QCustomPlot's source is one .cpp/.h pair and brings no build of its own for this use; it is
# built as a shared library against the cross-built Qt, under the names Debian's Linux package
# gives it (the CMake package QCustomPlotQt6, target QCustomPlotQt6::QCustomPlotQt6).
qcustomplot() {
  local src
  src=$(echo "$WORK"/src/qcustomplot-*/)
  mkdir -p "$WORK/build/qcustomplot-src"
  cat >"$WORK/build/qcustomplot-src/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.21)
project(qcustomplot CXX)
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets PrintSupport)
set(CMAKE_AUTOMOC ON)
add_library(QCustomPlotQt6 SHARED ${src}qcustomplot.cpp ${src}qcustomplot.h)
set_target_properties(QCustomPlotQt6 PROPERTIES OUTPUT_NAME qcustomplot)
target_compile_definitions(QCustomPlotQt6 PRIVATE QCUSTOMPLOT_COMPILE_LIBRARY
                           INTERFACE QCUSTOMPLOT_USE_LIBRARY)
target_include_directories(QCustomPlotQt6 INTERFACE \$<INSTALL_INTERFACE:include>)
target_link_libraries(QCustomPlotQt6 PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets Qt6::PrintSupport)
install(TARGETS QCustomPlotQt6 EXPORT QCustomPlotQt6Targets RUNTIME DESTINATION bin
        LIBRARY DESTINATION lib ARCHIVE DESTINATION lib)
install(FILES ${src}qcustomplot.h DESTINATION include)
install(EXPORT QCustomPlotQt6Targets NAMESPACE QCustomPlotQt6:: DESTINATION lib/cmake/QCustomPlotQt6)
file(WRITE \${CMAKE_BINARY_DIR}/QCustomPlotQt6Config.cmake
     "include(CMakeFindDependencyMacro)\nfind_dependency(Qt6 COMPONENTS Widgets PrintSupport)\ninclude(\\\${CMAKE_CURRENT_LIST_DIR}/QCustomPlotQt6Targets.cmake)\n")
install(FILES \${CMAKE_BINARY_DIR}/QCustomPlotQt6Config.cmake DESTINATION lib/cmake/QCustomPlotQt6)
CMAKE
  cmake -G Ninja -S "$WORK/build/qcustomplot-src" -B "$WORK/build/qcustomplot" \
    -DCMAKE_TOOLCHAIN_FILE="$WIN_TOOLCHAIN" -DCMAKE_INSTALL_PREFIX="$WIN_LIBS" \
    -DCMAKE_PREFIX_PATH="$WIN_QT" -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake -DCMAKE_BUILD_TYPE=Release
  cmake --build "$WORK/build/qcustomplot" --parallel "$JOBS"
  cmake --install "$WORK/build/qcustomplot"
}

write_libs_toolchain() { write_toolchain "$WIN_TOOLCHAIN" "$WIN_LIBS" "$WIN_QT"; }
