#include "Unit1.h"

#include "DesktopCentring.h"
#include "ErrorBox.h"
#include "GuardedHandler.h"
#include "controller/CommandHandlers.h"
#include "controller/HeaderCaptions.h"
#include "controller/HideListLifetime.h"
#include "controller/MenuAccessKeys.h"
#include "platform/qt/UnicodeCaseFold.h"
#include "ui_Unit1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMetaObject>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>

#include <stdexcept>
#include <string>
#include <vector>

TForm1* Form1 = nullptr;
tervane::HiddenNameList* HideList = nullptr;

// The icon lives in a static library, whose resources must be pulled in by
// name, from the global namespace.
static void loadResources() { Q_INIT_RESOURCE(tervane); }

namespace {

using tervane::form::Command;

QString qString(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Where the form's family is not installed, the families after it, and then
// the hint, pick the system's nearest font of that kind.
QFont pixelFont(const tervane::form::FontDescription& described) {
    QStringList families{qString(described.family)};
    families += described.serif ? QStringList{QStringLiteral("DejaVu Serif"), QStringLiteral("Liberation Serif"),
                                              QStringLiteral("Serif")}
                                : QStringList{QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"),
                                              QStringLiteral("Sans Serif")};
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(described.serif ? QFont::Serif : QFont::SansSerif);
    font.setPixelSize(described.pixelHeight);
    return font;
}

// A queued call: it runs on the window's thread once Qt gets to it, and is
// dropped with the window. Called by name, so that only Qt's own code makes
// and frees the event that crosses the threads.
class QueuedReadHandOver final : public tervane::ReadHandOver {
public:
    explicit QueuedReadHandOver(TForm1& form) : form_(form) {}
    void readFinished() override { QMetaObject::invokeMethod(&form_, "applyRead", Qt::QueuedConnection); }

private:
    TForm1& form_;
};

}  // namespace

TForm1::TForm1(QWidget* owner) : TForm1(owner, tervane::makePlatformBackends()) {}

TForm1::TForm1(QWidget* owner, tervane::PlatformBackends backends)
    : QWidget(owner), form_(std::make_unique<Ui::TForm1>()) {
    Form1 = this;
    loadResources();
    form_->setupUi(this);
    setGeometry(tervane::form::kStoredLeft, tervane::form::kStoredTop, tervane::form::kClientWidth,
                tervane::form::kClientHeight);
    setWindowTitle(qString(tervane::form::kTitle));
    form_->clientArea->setContentsMargins(0, tervane::form::kStripHeight, 0, 0);
    controller_ = std::make_unique<tervane::ProcessTableController>(*form_->sgProcs, std::move(backends),
                                                                    &tervane::foldUnicodeCase);
    controller_->setDoubleClickTime(QApplication::doubleClickInterval());
    readHandOver_ = std::make_unique<QueuedReadHandOver>(*this);
    controller_->startReader(*readHandOver_);
    setFont(pixelFont(tervane::form::kFormFont));
    // Task bars take the small pictures, docks and task switchers the large.
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128}) {
        icon.addFile(QStringLiteral(":/icons/tervane-%1.png").arg(size), QSize(size, size));
    }
    setWindowIcon(icon);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);

    sgProcs = form_->sgProcs;
    sgProcs->setFont(pixelFont(tervane::form::kGridFont));
    for (int column = 0; column < tervane::kColumnCount; ++column) {
        sgProcs->setColumnWidth(column, tervane::form::kColumns[static_cast<std::size_t>(column)].width);
    }
    setFocusProxy(sgProcs);
    // Centred once, when first shown, over the whole desktop.
    new tervane::DesktopCentring(*this);

    createMenus();

    Timer1 = new QTimer(this);
    Timer1->setInterval(tervane::form::kRefreshIntervalMs);
    bindEvents();
    Timer1->start();
    if (!Timer1->isActive()) {
        throw std::runtime_error(std::string(tervane::form::kNoTimerError));
    }

    // An error in FormCreate does not stop the window from being built.
    try {
        FormCreate(this);
    } catch (const std::exception& error) {
        tervane::showErrorBox(QString::fromLocal8Bit(error.what()));
    }
}

TForm1::~TForm1() {
    releaseHideList();
    if (Form1 == this) {
        Form1 = nullptr;
    }
}

QMenu* TForm1::createMenu(std::span<const tervane::form::MenuItemDescription> items) {
    const std::vector<std::string> marked = tervane::withAccessKeys(items);
    auto* menu = new QMenu(this);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const tervane::form::MenuItemDescription& item = items[i];
        QAction* action = menu->addAction(item.isSeparator() ? QString() : QString::fromStdString(marked[i]));
        action->setObjectName(qString(item.name));
        action->setSeparator(item.isSeparator());
        if (item.command != Command::None) {
            connect(action, &QAction::triggered, this,
                    tervane::guarded([this, command = item.command] { runCommand(command); }));
        }
    }
    return menu;
}

void TForm1::createMenus() {
    PopupMenu1 = createMenu(tervane::form::kGridMenu);
    PopupMenu2 = createMenu(tervane::form::kWindowMenu);
    const auto item = [](QMenu* menu, std::size_t index) { return menu->actions().at(static_cast<qsizetype>(index)); };
    Terminate1 = item(PopupMenu1, 0);
    N1 = item(PopupMenu1, 1);
    HideSelected1 = item(PopupMenu1, 2);
    ShowAll1 = item(PopupMenu1, 3);
    N2 = item(PopupMenu1, 4);
    Cancel1 = item(PopupMenu1, 5);
    StayOnTop1 = item(PopupMenu2, 0);
    Default1 = item(PopupMenu2, 1);
    Cancel2 = item(PopupMenu2, 2);
    N3 = item(PopupMenu2, 3);
    Exit1 = item(PopupMenu2, 4);
}

void TForm1::runCommand(Command command) {
    tervane::form::runCommand(command,
                              {[this] { sgProcsDblClick(Terminate1); }, [this] { HideSelected1Click(HideSelected1); },
                               [this] { ShowAll1Click(ShowAll1); }, [this] { StayOnTop1Click(StayOnTop1); },
                               [this] { Default1Click(Default1); }, [this] { Exit1Click(Exit1); }});
}

void TForm1::popUp(QMenu* menu, const QPoint& at) {
    // Qt hides a menu before it runs the item chosen: the gesture ends once
    // that has run, unless a press that closed the menu began another.
    const std::uint64_t gesture = controller_->gesture();
    menu->disconnect(this);
    connect(menu, &QMenu::aboutToHide, this,
            [this, gesture] { QTimer::singleShot(0, this, [this, gesture] { controller_->menuClosed(gesture); }); });
    menu->popup(at);
}

void TForm1::bindEvents() {
    using tervane::guarded;
    using tervane::StringGrid;
    tervane::ProcessTableController& controller = *controller_;
    connect(Timer1, &QTimer::timeout, this, guarded([this] { Timer1Timer(Timer1); }));
    // The user's input on the grid, and its drawing, go to the controller.
    connect(sgProcs, &StringGrid::mouseDown, this,
            guarded([this](tervane::GridButton button, tervane::form::ShiftState shift, int x, int y) {
                sgProcsMouseDown(sgProcs, button, shift, x, y);
            }));
    connect(sgProcs, &StringGrid::leftReleased, this, guarded([&controller] { controller.leftRelease(); }));
    connect(sgProcs, &StringGrid::leftDragged, this, guarded([&controller](int y) { controller.dragTo(y); }));
    sgProcs->setKeyHandler([&controller](tervane::form::Key key, tervane::form::Modifiers held) {
        tervane::form::KeyAction action;
        guarded([&] { action = controller.key(key, held); })();
        return action;
    });
    connect(sgProcs, &StringGrid::framePainted, this, guarded([&controller] { controller.frameDrawn(); }));
    connect(sgProcs, &StringGrid::scrolled, this, guarded([&controller] { controller.scrolled(); }));
    connect(sgProcs, &StringGrid::pointerLeft, this, guarded([&controller] { controller.pointerLeft(); }));
    connect(qApp, &QGuiApplication::applicationStateChanged, this, guarded([&controller](Qt::ApplicationState state) {
                if (state != Qt::ApplicationActive) {
                    controller.activationLost();
                }
            }));
    connect(sgProcs, &StringGrid::doubleClicked, this, guarded([this, &controller] {
                if (controller.takeDoubleClickCommand()) {
                    sgProcsDblClick(sgProcs);
                }
            }));
    connect(sgProcs, &StringGrid::contextMenuRequested, PopupMenu1, guarded([this, &controller](const QPoint& at) {
                controller.menuAsked();
                popUp(PopupMenu1, at);
            }));
    qApp->installEventFilter(this);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        // The grid tells of presses on its rows and header itself, and a menu
        // of its closing.
        const bool grid = widget == sgProcs->viewport() || widget == sgProcs->horizontalHeader()->viewport();
        if (!grid && qobject_cast<QMenu*>(widget) == nullptr) {
            tervane::guarded([this] { controller_->pressElsewhere(); })();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::FormCreate(QObject* /*Sender*/) {
    tervane::startHideList(*controller_, HideList);
    tervane::writeHeaderCaptions(*sgProcs);
}

void TForm1::Timer1Timer(QObject* /*Sender*/) { controller_->refresh(); }

void TForm1::applyRead() {
    tervane::guarded([this] { controller_->applyRead(); })();
}

void TForm1::HideSelected1Click(QObject* /*Sender*/) { controller_->hideTargets(); }

void TForm1::ShowAll1Click(QObject* /*Sender*/) { controller_->showAll(); }

// Ends the processes the user chose and saw highlighted when they gave the
// command, never whatever a refresh has moved into those rows since.
void TForm1::sgProcsDblClick(QObject* /*Sender*/) { controller_->terminateTargets(); }

// A left press on a row selects it; a right press on a row makes it the
// selection before the grid's menu opens, so the menu acts on the row
// clicked, but never disturbs a block. Either begins a gesture.
void TForm1::sgProcsMouseDown(QObject* /*Sender*/, tervane::GridButton Button, tervane::form::ShiftState Shift, int X,
                              int Y) {
    controller_->mouseDown({Button, Shift, X, Y});
}

void TForm1::StayOnTop1Click(QObject* /*Sender*/) { setStaysOnTop(true); }

void TForm1::Default1Click(QObject* /*Sender*/) { setStaysOnTop(false); }

void TForm1::setStaysOnTop(bool onTop) {
    if (staysOnTop() == onTop) {
        return;
    }
    // The change goes to the window system as a state of the native window
    // it has (on X11 a _NET_WM_STATE request), so the window stays mapped
    // where it is; a widget's own flag change would make it anew, and some
    // window managers would place the new one elsewhere.
    const Qt::WindowFlags flags = windowFlags().setFlag(Qt::WindowStaysOnTopHint, onTop);
    overrideWindowFlags(flags);
    if (QWindow* native = windowHandle()) {
        native->setFlags(flags);
    }
}

bool TForm1::staysOnTop() const { return windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

// Ends the event loop without closing the window, so FormClose does not run.
void TForm1::Exit1Click(QObject* /*Sender*/) {
    releaseHideList();
    QCoreApplication::exit(0);
}

void TForm1::FormClose(QObject* /*Sender*/, bool& /*Action*/) { releaseHideList(); }

void TForm1::releaseHideList() { tervane::endHideList(*controller_, HideList); }

void TForm1::closeEvent(QCloseEvent* event) {
    bool accepted = true;
    tervane::guarded([this](bool& action) { FormClose(this, action); })(accepted);
    event->setAccepted(accepted);
}

void TForm1::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) {
        tervane::guarded([this] { controller_->activationLost(); })();
    }
    QWidget::changeEvent(event);
}

void TForm1::contextMenuEvent(QContextMenuEvent* event) {
    // The grid answers requests over itself; what reaches the window comes
    // from the bare strip above the grid.
    popUp(PopupMenu2, event->globalPos());
    event->accept();
}
