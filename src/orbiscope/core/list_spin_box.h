// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A spin box over a fixed list of texts: the user can only step through the list, never type, and
// stepping past either end wraps around. The mouse wheel steps it only while it has the focus.
#include <QAbstractSpinBox>
#include <QStringList>

namespace orbiscope {

class ListSpinBox : public QAbstractSpinBox {
    Q_OBJECT
  public:
    // width_chars: the width asked for, in average characters of the box's font.
    ListSpinBox(QStringList values, int width_chars, QWidget* parent = nullptr);

    const QStringList& values() const { return _values; }
    QString current_text() const;
    // Shows `text`; a text outside the list is shown as it is, and the next step starts the
    // list from its first (or, stepping down, last) value.
    void set_current_text(const QString& text);

    void stepBy(int steps) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  signals:
    // Emitted when a step changes the shown text.
    void current_text_changed(const QString& text);

  protected:
    StepEnabled stepEnabled() const override;
    // The wheel steps the box only once the user has clicked into it; otherwise it goes on to
    // the panel around, which scrolls, so scrolling a panel never changes a setting.
    void wheelEvent(QWheelEvent* event) override;

  private:
    QStringList _values;
    int _width_chars;
};

}  // namespace orbiscope
