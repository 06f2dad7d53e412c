#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWindow>

class QWidget;

namespace tervane {

// The top-left corner that centres a frame of `frame` size on `desktop`,
// kept on the desktop where the frame is the larger.
QPoint centredTopLeft(const QRect& desktop, const QSize& frame);

// Centres a top-level widget's outer frame over the whole virtual desktop
// when it is first shown, and never later. An X11 window manager adds its
// frame as it maps the window: when the frame it reports by the first expose
// differs from the one centred, the window is centred once more with it.
// Lives as a child of the widget.
class DesktopCentring final : public QObject {
public:
    explicit DesktopCentring(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Stage { NotShown, AwaitingFrame, Settled };

    void centreAtFirstShow();
    void recentreIfTheFrameChanged(bool exposed);
    void settle();

    QWidget& window_;
    QPointer<QWindow> native_;
    Stage stage_ = Stage::NotShown;
    // The frame the window was centred with.
    QMargins margins_;
};

}  // namespace tervane
