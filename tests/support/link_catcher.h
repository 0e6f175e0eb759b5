// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Catches the links the program hands to the desktop (QDesktopServices) for one URL scheme.
#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QUrl>

namespace orbiscope::testing {

class LinkCatcher : public QObject {
    Q_OBJECT
  public:
    explicit LinkCatcher(const QString& scheme) : _scheme(scheme) {
        QDesktopServices::setUrlHandler(_scheme, this, "open");
    }
    ~LinkCatcher() override { QDesktopServices::unsetUrlHandler(_scheme); }

    QList<QUrl> urls;

  public slots:
    void open(const QUrl& url) { urls << url; }

  private:
    QString _scheme;
};

}  // namespace orbiscope::testing
