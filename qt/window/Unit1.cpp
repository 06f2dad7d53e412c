#include "Unit1.h"

#include "DesktopCentring.h"
#include "ErrorBox.h"
#include "GuardedHandler.h"
#include "MenuAccessKeys.h"
#include "platform/qt/UnicodeCaseFold.h"
#include "ui_Unit1.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>
#include <QWindow>

#include <stdexcept>

TForm1* Form1 = nullptr;
tervane::HiddenNameList* HideList = nullptr;

// The icon lives in a static library, whose resources must be pulled in by
// name, from the global namespace.
static void loadResources() { Q_INIT_RESOURCE(tervane); }

namespace {

constexpr int kRefreshIntervalMs = 700;

// Where none of `families` is installed, the hint picks the system's
// nearest font of that kind.
QFont pixelFont(const QStringList& families, QFont::StyleHint kind, int pixelHeight) {
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(kind);
    font.setPixelSize(pixelHeight);
    return font;
}

}  // namespace

TForm1::TForm1(QWidget* owner) : TForm1(owner, tervane::makePlatformBackends()) {}

TForm1::TForm1(QWidget* owner, tervane::PlatformBackends backends)
    : QWidget(owner), form_(std::make_unique<Ui::TForm1>()) {
    Form1 = this;
    loadResources();
    form_->setupUi(this);
    controller_ = std::make_unique<tervane::ProcessTableController>(*form_->sgProcs, std::move(backends),
                                                                    &tervane::foldUnicodeCase);
    setFont(pixelFont({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans"),
                       QStringLiteral("Liberation Sans"), QStringLiteral("Sans Serif")},
                      QFont::SansSerif, 10));
    // Task bars take the small pictures, docks and task switchers the large.
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128}) {
        icon.addFile(QStringLiteral(":/icons/tervane-%1.png").arg(size), QSize(size, size));
    }
    setWindowIcon(icon);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);

    sgProcs = form_->sgProcs;
    sgProcs->setFont(pixelFont({QStringLiteral("MS Serif"), QStringLiteral("DejaVu Serif"),
                                QStringLiteral("Liberation Serif"), QStringLiteral("Serif")},
                               QFont::Serif, 11));
    const int columnWidths[] = {62, 59, 133, 51};
    for (int column = 0; column < tervane::kColumnCount; ++column) {
        sgProcs->setColumnWidth(column, columnWidths[column]);
    }
    setFocusProxy(sgProcs);
    // Centred once, when first shown, over the whole desktop.
    new tervane::DesktopCentring(*this);

    createMenus();

    Timer1 = new QTimer(this);
    Timer1->setInterval(kRefreshIntervalMs);
    bindEvents();
    Timer1->start();
    if (!Timer1->isActive()) {
        throw std::runtime_error("Not enough timers available");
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

void TForm1::createMenus() {
    N1 = form_->N1;
    N2 = form_->N2;
    N3 = form_->N3;
    // The form names separators by the caption "-"; a style draws the text
    // of a separator beside its line, so a separator keeps none.
    for (QAction* separator : {N1, N2, N3}) {
        separator->setSeparator(true);
        separator->setText(QString());
    }
    Terminate1 = form_->Terminate1;
    HideSelected1 = form_->HideSelected1;
    ShowAll1 = form_->ShowAll1;
    Cancel1 = form_->Cancel1;
    StayOnTop1 = form_->StayOnTop1;
    Default1 = form_->Default1;
    Cancel2 = form_->Cancel2;
    Exit1 = form_->Exit1;

    PopupMenu1 = new QMenu(this);
    PopupMenu1->addActions({Terminate1, N1, HideSelected1, ShowAll1, N2, Cancel1});
    PopupMenu2 = new QMenu(this);
    PopupMenu2->addActions({StayOnTop1, Default1, Cancel2, N3, Exit1});
    tervane::assignAccessKeys(*PopupMenu1);
    tervane::assignAccessKeys(*PopupMenu2);
}

void TForm1::bindEvents() {
    using tervane::guarded;
    using tervane::StringGrid;
    tervane::ProcessTableController& controller = *controller_;
    connect(Timer1, &QTimer::timeout, this, guarded([this] { Timer1Timer(Timer1); }));
    // The user's input on the grid, and its drawing, go to the controller.
    connect(sgProcs, &StringGrid::leftPressed, this,
            guarded([&controller](int y, bool inColumns, bool extend) { controller.leftPress(y, inColumns, extend); }));
    connect(sgProcs, &StringGrid::leftReleased, this, guarded([&controller] { controller.leftRelease(); }));
    connect(sgProcs, &StringGrid::leftDragged, this, guarded([&controller](int y) { controller.dragTo(y); }));
    connect(sgProcs, &StringGrid::rowKeyPressed, this,
            guarded([&controller](tervane::GridKey key, bool extend) { controller.key(key, extend); }));
    connect(sgProcs, &StringGrid::framePainted, this, guarded([&controller] { controller.frameDrawn(); }));
    connect(sgProcs, &StringGrid::doubleClicked, this, guarded([this] { sgProcsDblClick(sgProcs); }));
    connect(sgProcs, &StringGrid::mousePressed, this,
            guarded([this](Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y) {
                sgProcsMouseDown(sgProcs, button, modifiers, x, y);
            }));
    connect(sgProcs, &StringGrid::contextMenuRequested, PopupMenu1,
            guarded([this, &controller](const QPoint& at, bool byRightPress) {
                // A right press fixed what the menu acts on when it went down.
                if (!byRightPress) {
                    controller.menuAsked();
                }
                PopupMenu1->popup(at);
            }));
    connect(Terminate1, &QAction::triggered, this, guarded([this] { sgProcsDblClick(Terminate1); }));
    connect(HideSelected1, &QAction::triggered, this, guarded([this] { HideSelected1Click(HideSelected1); }));
    connect(ShowAll1, &QAction::triggered, this, guarded([this] { ShowAll1Click(ShowAll1); }));
    connect(StayOnTop1, &QAction::triggered, this, guarded([this] { StayOnTop1Click(StayOnTop1); }));
    connect(Default1, &QAction::triggered, this, guarded([this] { Default1Click(Default1); }));
    connect(Exit1, &QAction::triggered, this, guarded([this] { Exit1Click(Exit1); }));
}

void TForm1::FormCreate(QObject* /*Sender*/) {
    HideList = &controller_->createHideList();
    sgProcs->setCell(tervane::kColumnId, 0, "ID");
    sgProcs->setCell(tervane::kColumnParent, 0, "Parent");
    sgProcs->setCell(tervane::kColumnProgram, 0, "Program");
    sgProcs->setCell(tervane::kColumnThreads, 0, "Threads");
}

void TForm1::Timer1Timer(QObject* /*Sender*/) { controller_->refresh(); }

void TForm1::HideSelected1Click(QObject* /*Sender*/) { controller_->hideTargets(); }

void TForm1::ShowAll1Click(QObject* /*Sender*/) { controller_->showAll(); }

// Ends the processes the user chose and saw highlighted when they gave the
// command, never whatever a refresh has moved into those rows since.
void TForm1::sgProcsDblClick(QObject* /*Sender*/) { controller_->terminateTargets(); }

// A right press on a row makes it the selection before the grid's menu
// opens, so the menu acts on the row clicked; a block is never disturbed.
void TForm1::sgProcsMouseDown(QObject* /*Sender*/, Qt::MouseButton Button, Qt::KeyboardModifiers /*Shift*/, int /*X*/,
                              int Y) {
    if (Button == Qt::RightButton) {
        controller_->rightPress(Y);
    }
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

void TForm1::releaseHideList() {
    if (HideList == controller_->hideList()) {
        HideList = nullptr;
    }
    controller_->releaseHideList();
}

void TForm1::closeEvent(QCloseEvent* event) {
    bool accepted = true;
    tervane::guarded([this](bool& action) { FormClose(this, action); })(accepted);
    event->setAccepted(accepted);
}

void TForm1::contextMenuEvent(QContextMenuEvent* event) {
    // The grid answers requests over itself; what reaches the window comes
    // from the bare strip above the grid.
    PopupMenu2->popup(event->globalPos());
    event->accept();
}
