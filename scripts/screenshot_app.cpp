// SPDX-License-Identifier: GPL-3.0-or-later
// Takes the README's picture of the main window: the real App with every widget shown, connected
// to a receiver (the simulator's pseudo-terminal), its identity read, a few seconds of live data.
// Usage: screenshot_app DEVICE OUTPUT.png SECONDS MAX_BYTES
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <cstdio>

#include "orbiscope/panels/settings_frame.h"
#include "orbiscope/window/app.h"

namespace {

// PNG bytes of the image, in a palette of its own colours when that is smaller (widgets use few).
QByteArray png_bytes(const QImage& image) {
    QByteArray best;
    for (const QImage& candidate :
         {image, image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither)}) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        candidate.save(&buffer, "PNG", 0);
        if (best.isEmpty() || bytes.size() < best.size()) best = bytes;
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: screenshot_app DEVICE OUTPUT.png SECONDS MAX_BYTES\n");
        return 2;
    }
    QApplication application(argc, argv);
    const QString output = QString::fromLocal8Bit(argv[2]);
    const int seconds = std::atoi(argv[3]);
    const qsizetype max_bytes = std::atoll(argv[4]);

    // The App may destroy its window itself as it winds down, so the window is watched.
    QPointer<QMainWindow> window = new QMainWindow;
    orbiscope::AppOptions options;
    options.userport = QString::fromLocal8Bit(argv[1]);
    auto* app = new orbiscope::App(window, options);
    for (const auto& entry : app->widget_state.state) {
        if (entry.menu && !entry.visible) app->widget_toggle(entry.name);
    }
    // The size of a common laptop screen: the default size leaves the small displays narrow.
    window->resize(1280, 800);
    window->show();
    // As the user does: connect to the preselected port, then ask the receiver who it is.
    auto* settings = window->findChild<orbiscope::SettingsFrame*>("frm_settings");
    settings->findChild<QToolButton*>("btn_connect")->click();
    settings->findChild<QPushButton*>("btn_read_device")->click();

    int status = 1;
    QTimer::singleShot(seconds * 1000, [&] {
        app->refresh_widgets();
        QImage image = window->grab().toImage();
        QByteArray bytes = png_bytes(image);
        // Too big for the README: shrink until it fits.
        while (bytes.size() > max_bytes && image.width() > 400) {
            image = image.scaledToWidth(image.width() * 9 / 10, Qt::SmoothTransformation);
            bytes = png_bytes(image);
        }
        QFile file(output);
        if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) {
            std::printf("%s: %dx%d, %lld bytes\n", argv[2], image.width(), image.height(),
                        static_cast<long long>(bytes.size()));
            status = 0;
        } else {
            std::fprintf(stderr, "cannot write %s\n", argv[2]);
        }
        settings->findChild<QToolButton*>("btn_disconnect")->click();
        application.quit();
    });
    application.exec();
    delete window.data();
    return status;
}
