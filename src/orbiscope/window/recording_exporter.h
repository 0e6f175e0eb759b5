// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// File, Export Recording…: converts a recording into a GPX track or RINEX files on a thread of
// its own, through the decoder's code, telling the window how far it got and taking a cancel.
#include <QObject>
#include <QString>
#include <QThread>
#include <atomic>
#include <memory>

namespace orbiscope {

class RecordingExporter : public QObject {
    Q_OBJECT
  public:
    explicit RecordingExporter(QObject* parent = nullptr);
    ~RecordingExporter() override;

    // `output` ending in ".gpx" gives a track; any other name a RINEX pair beside it
    // (OUTPUT without ".obs", then .obs and .nav). False while an export runs.
    bool start(const QString& recording, const QString& output);
    // The export stops at its next look (the files are complete up to there).
    void cancel() { _cancel = true; }
    bool running() const { return _thread && _thread->isRunning(); }
    // Waits for the thread to end, at exit.
    void wait();

  signals:
    // Thousandths of the recording read.
    void progress(int per_mille);
    // The line for the status bar, and whether it is a success.
    void finished(const QString& message, bool ok);

  private:
    std::unique_ptr<QThread> _thread;
    std::atomic<bool> _cancel = false;
};

}  // namespace orbiscope
