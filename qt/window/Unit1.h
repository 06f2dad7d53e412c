#pragma once

#include "controller/FormDescription.h"
#include "controller/ProcessTableController.h"
#include "monitor/HiddenNameList.h"
#include "platform/PlatformBackends.h"
#include "qt/grid/StringGrid.h"

#include <QWidget>

#include <memory>
#include <span>

class QAction;
class QMenu;
class QTimer;

namespace Ui {
class TForm1;
}

// The main window: the live process table and its two context menus. It
// draws, and hands the timer, the user's input on the grid and the grid's
// commands to its ProcessTableController.
class TForm1 final : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* owner = nullptr);
    TForm1(QWidget* owner, tervane::PlatformBackends backends);
    ~TForm1() override;

    tervane::StringGrid* sgProcs;
    QTimer* Timer1;
    QMenu* PopupMenu1;
    QAction* Terminate1;
    QAction* Cancel1;
    QMenu* PopupMenu2;
    QAction* StayOnTop1;
    QAction* Default1;
    QAction* Cancel2;
    QAction* Exit1;
    QAction* HideSelected1;
    QAction* ShowAll1;
    QAction* N1;
    QAction* N2;
    QAction* N3;

public slots:
    void sgProcsDblClick(QObject* Sender);
    void Timer1Timer(QObject* Sender);
    void FormCreate(QObject* Sender);
    void sgProcsMouseDown(QObject* Sender, tervane::GridButton Button, tervane::form::ShiftState Shift, int X, int Y);
    void StayOnTop1Click(QObject* Sender);
    void Default1Click(QObject* Sender);
    void Exit1Click(QObject* Sender);
    void FormClose(QObject* Sender, bool& Action);
    void HideSelected1Click(QObject* Sender);
    void ShowAll1Click(QObject* Sender);

    // A read of the snapshot has finished on the reader's thread: what it
    // changed goes into the table, on this thread, between two frames.
    void applyRead();

    bool staysOnTop() const;
    // What the grid's commands act on, and by which rule.
    const tervane::ProcessTableController& controller() const { return *controller_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Sees every press of the application's, to tell the controller of
    // those that land beside the grid's rows and header.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createMenus();
    QMenu* createMenu(std::span<const tervane::form::MenuItemDescription> items);
    void runCommand(tervane::form::Command command);
    // Opens `menu` at `at`; its closing ends the gesture that opened it.
    void popUp(QMenu* menu, const QPoint& at);
    void bindEvents();
    void setStaysOnTop(bool onTop);
    void releaseHideList();

    std::unique_ptr<Ui::TForm1> form_;
    // Hands the reader's finished reads to this thread through Qt's queue;
    // it outlives the controller, whose reader tells it.
    std::unique_ptr<tervane::ReadHandOver> readHandOver_;
    std::unique_ptr<tervane::ProcessTableController> controller_;
};

extern TForm1* Form1;
// Executable names left out of the table, which the window's controller
// holds from FormCreate until the program shuts down by either road; null
// before and after.
extern tervane::HiddenNameList* HideList;
