// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/window/recording_exporter.h"

#include <QFileInfo>
#include <QMetaObject>

#include "orbiscope/acquisition/queued_call.h"
#include "orbiscope/acquisition/thread_order.h"
#include "orbiscope/core/strings.h"
#include "orbiscope/protocol/file_stream.h"
#include "orbiscope/protocol/recording_export.h"

namespace orbiscope {

// Runs one export at a time on a worker thread and reports progress and outcome as signals.
// start() prepares the names and launches the thread, whose callback posts progress and reads the
// _cancel flag that cancel() sets.
RecordingExporter::RecordingExporter(QObject* parent) : QObject(parent) {}

// The worker uses this object, so it must have ended before the members go. Cancelling first keeps
// the wait short.
RecordingExporter::~RecordingExporter() {
    cancel();
    wait();
}

void RecordingExporter::wait() {
    if (_thread) wait_for_end(*_thread);
}

bool RecordingExporter::start(const QString& recording, const QString& output) {
    if (running()) return false;
    // The previous thread has to be over before _thread.reset() below deletes its QThread.
    wait();
    const bool track = output.endsWith(QStringLiteral(".gpx"), Qt::CaseInsensitive);
    QString target = output;
    // "day.obs" becomes "day", which the RINEX export takes as its base name.
    if (!track && target.endsWith(QStringLiteral(".obs"), Qt::CaseInsensitive)) target.chop(4);
    const std::string input = recording.toStdString();
    const std::string out = target.toStdString();
    const std::string name = QFileInfo(recording).completeBaseName().toStdString();
    _thread.reset(QThread::create([this, track, input, out, name, target] {
        ExportOutcome outcome;
        try {
            FileStream stream(input);
            // At least 1, so an empty recording does not cause a division by zero.
            const double size = static_cast<double>(std::max<std::uint64_t>(stream.size(), 1));
            int shown = -1;
            const KeepGoing keep_going = [&](std::uint64_t bytes) {
                // 500,000 of 2,000,000 bytes gives 250; a call that yields the same number again
                // posts nothing.
                const int per_mille = static_cast<int>(1000.0 * static_cast<double>(bytes) / size);
                if (per_mille != shown) {
                    shown = per_mille;
                    post_call(*this, [this, per_mille] { emit progress(per_mille); });
                }
                return !_cancel.load();
            };
            outcome = track ? export_gpx(stream, out, name, keep_going)
                            : export_rinex(stream, out, name, keep_going);
        } catch (const std::exception& error) {
            // An exception leaving the thread's function would end the program, so it becomes a
            // failed outcome.
            outcome.error = error.what();
        }
        QString message;
        bool ok = outcome.error.empty();
        if (!ok)
            message = strings::EXPORT_FAILED.arg(QString::fromStdString(outcome.error));
        else if (outcome.cancelled)
            message = strings::EXPORT_CANCELLED.arg(outcome.written);
        else if (track)
            message = strings::EXPORT_DONE_GPX.arg(outcome.written).arg(target);
        else
            message = strings::EXPORT_DONE_RINEX.arg(outcome.written).arg(target);
        post_call(*this, [this, message, ok] { emit finished(message, ok); });
        thread_work_done();
    }));
    // Clears a cancel left from an earlier export, which would stop this one at its first look. It
    // must happen before the thread starts.
    _cancel = false;
    _thread->start();
    return true;
}

}  // namespace orbiscope
