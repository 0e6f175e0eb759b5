// SPDX-License-Identifier: GPL-3.0-or-later
// File, Export Recording…: a recording chosen in the open dialog becomes a GPX track or a RINEX
// pair under the name given in the save dialog, on the exporter's thread, with the outcome in
// the status bar and the progress dialog gone.
#include <gtest/gtest.h>

#include <QFile>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <cstdlib>

#include "orbiscope/core/elided_label.h"
#include "orbiscope/window/status_frame.h"
#include "support/app_harness.h"
#include "support/find_child.h"

namespace orbiscope {
namespace {

using testing::AppHarness;
using testing::child;

// Exports a simulated recording through the App and checks the files, the status text and the
// progress dialog. Each case queues two dialog answers, the recording and then the output name,
// starts export_recording and waits for the exporter's finished signal before looking at any
// result. An unreadable file comes back as empty bytes, so the check for content also catches a
// file that is missing.
QByteArray read_all(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(ExportRecording, GpxOrRinexFromTheFileMenuWithTheOutcomeInTheStatusBar) {
    QTemporaryDir dir;
    const QString recording = dir.filePath("drive.bin");
    // std::system returns once the simulator has ended, so the recording is complete before the
    // first export. Its 20 seconds are the 20 track points and 20 epochs expected below.
    ASSERT_EQ(std::system((ORBISCOPE_BUILD_DIR "/tools/kltr-sim/kltr-sim --output " +
                           recording.toStdString() +
                           " --protocol kltr --seconds 20 --motion drive 2>/dev/null")
                              .c_str()),
              0);
    // The suffix of the output name selects the format: drive.gpx gives one file, while site.obs
    // also gives site.nav beside it.
    const struct {
        QString output;
        QString status;
        QStringList files;
        QByteArray ends;
    } cases[] = {
        {dir.filePath("drive.gpx"),
         "Exported 20 track points to " + dir.filePath("drive.gpx"),
         {dir.filePath("drive.gpx")},
         "</trkseg></trk></gpx>\n"},
        {dir.filePath("site.obs"),
         "Exported 20 epochs to " + dir.filePath("site") + ".obs and " + dir.filePath("site") +
             ".nav",
         {dir.filePath("site.obs"), dir.filePath("site.nav")},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output.toStdString());
        AppHarness h;
        h.dialogs->paths.push_back(recording);
        h.dialogs->paths.push_back(c.output);
        // Set up before the export starts, so that its finish cannot be missed.
        QSignalSpy finished(&h.app->exporter(), &RecordingExporter::finished);
        h.app->export_recording();
        EXPECT_TRUE(h.app->appmaster->findChild<QProgressDialog*>("dlg_export_progress"));
        // Waiting runs the event loop, which delivers the signal from the exporter's thread, for
        // at most 60 seconds.
        ASSERT_TRUE(finished.wait(60000));
        EXPECT_TRUE(finished.front().at(1).toBool());
        EXPECT_EQ(
            child<ElidedLabel>(child<StatusFrame>(h.app->appmaster, "frm_status"), "lbl_status")
                ->text()
                .trimmed(),
            c.status);
        for (const QString& file : c.files) {
            const QByteArray text = read_all(file);
            EXPECT_FALSE(text.isEmpty()) << file.toStdString();
            EXPECT_TRUE(text.endsWith(c.ends)) << file.toStdString();
            // Nothing may remain under the .part name beside a finished file.
            EXPECT_FALSE(QFile::exists(file + ".part"));
        }
        // The progress dialog's removal may still be pending when the signal arrives, so waiting
        // events are handled before looking for it.
        QCoreApplication::processEvents();
        EXPECT_FALSE(h.app->appmaster->findChild<QProgressDialog*>("dlg_export_progress"));
    }
}

// A cancelled open dialog ends the action before the exporter is started, so the checks can follow
// at once without waiting for a signal.
TEST(ExportRecording, CancellingTheDialogsStartsNothing) {
    AppHarness h;
    h.dialogs->paths.push_back(std::nullopt);
    h.app->export_recording();
    EXPECT_FALSE(h.app->exporter().running());
    EXPECT_FALSE(h.app->appmaster->findChild<QProgressDialog*>("dlg_export_progress"));
}

}  // namespace
}  // namespace orbiscope
