// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The common frame of the program's dialogs: a top-level window with a container for the
// dialog's own widgets, a status line and a Close button. On a screen too small for the requested
// size the container scrolls inside a window that fits the screen.
#include <QDialog>
#include <QSize>

class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;

namespace orbiscope {

// Where a dialog opens and how it may be sized.
struct DialogPlacement {
    QWidget* window = nullptr;  // the main window, whose screen the dialog opens on
    bool transient = false;     // kept above the main window and minimised with it
    bool resizable = false;     // the user may resize the dialog
};

struct LowresCheck {
    bool lowres;
    int height;
    int width;
};

// Low-resolution mode when the requested size does not fit SCREENSCALE of the screen; the size
// then becomes that share of the screen.
LowresCheck check_lowres(QSize screen, int height, int width);

class ToplevelDialog : public QDialog {
    Q_OBJECT
  public:
    ToplevelDialog(const DialogPlacement& placement, const QString& name, int height, int width);

    QFrame* container() const { return _container; }
    bool lowres() const { return _lowres; }

    // Shows a message in the status line; messages over the limit lose their end.
    void set_status(const QString& message, const QString& color);

  signals:
    // The dialog is closing; its window is destroyed next.
    void closed();

  public slots:
    // Announces the dialog as closed and destroys the window.
    void on_exit();

  protected:
    QPushButton* close_button() const { return _btn_close; }
    // Called by a subclass once it has built its widgets.
    virtual void _finalise() {}
    void reject() override;

  private:
    bool _lowres;
    int _height;
    int _width;
    QFrame* _container;
    QScrollArea* _scroll = nullptr;
    QLabel* _lbl_status;
    QPushButton* _btn_close;
};

}  // namespace orbiscope
