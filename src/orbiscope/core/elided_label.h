// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A one-line label that keeps its whole text but draws only what fits, ending in "…"; the whole
// text is then its tooltip. Long outcomes in the status bar stay readable without widening it.
#include <QLabel>

namespace orbiscope {

class ElidedLabel : public QLabel {
    Q_OBJECT
  public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    // Shows a text; text() keeps it whole.
    void show_text(const QString& text);
    // What is drawn at the current width.
    QString shown_text() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void _update_tooltip();
};

}  // namespace orbiscope
