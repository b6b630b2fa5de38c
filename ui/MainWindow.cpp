// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/MainWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QHBoxLayout>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <array>
#include <chrono>
#include <stdexcept>

#include "base/ProgramInfo.h"
#include "platform/posix/UdpDatagramSocket.h"
#include "platform/qt/QtHelpViewer.h"
#include "platform/qt/QtMessageSink.h"
#include "platform/qt/QtRasterWriter.h"
#include "platform/qt/QtText.h"
#include "platform/qt/QtTimer.h"
#include "platform/qt/QtWakeTimer.h"
#include "platform/sndfile/SndfileRecorder.h"
#include "station/FormBuilder.h"
#include "station/FormDefinition.h"
#include "station/Station.h"
#include "tx/SendableText.h"
#include "ui/AircraftFeeds.h"
#include "ui/AircraftPanel.h"
#include "ui/DopplerMarker.h"
#include "ui/FormBackground.h"
#include "ui/NoticeHistory.h"
#include "ui/OperateMenu.h"
#include "ui/ScalingLayout.h"
#include "ui/TranscriptPane.h"
#include "ui/ZoomedLabel.h"

namespace sky {

namespace {

QtTextBox* NewMemo(QWidget* parent, const QRect& geometry) {
    auto* memo = new QtTextBox(parent);
    memo->setGeometry(geometry);
    return memo;
}

// The array's length is deduced, so tables of different sizes share this one function. The list
// keeps the table's order, so an item's position is its index in the table.
template <size_t N>
QStringList Items(const std::array<const char*, N>& items) {
    QStringList list;
    for (const char* item : items) list << FromBytes(item);
    return list;
}

// The captions stand in the order of kSpeedProfiles, so an item's position is its profile's
// position in that table.
QStringList SpeedItems() {
    QStringList list;
    for (const SpeedProfile& p : kSpeedProfiles) list << FromBytes(p.caption);
    return list;
}

// The window's way of making the form's timers, as a function.
class FunctionTimerMaker : public TimerMaker {
public:
    using Function =
        std::function<std::unique_ptr<Timer>(FormTimer, form::TimerStart, std::function<void()>)>;
    explicit FunctionTimerMaker(Function make) : make_(std::move(make)) {}
    std::unique_ptr<Timer> Make(FormTimer role, form::TimerStart start,
                                std::function<void()> tick) override {
        return make_(role, start, std::move(tick));
    }

private:
    // BuildTimers passes a function that captures its own arguments and locals by reference, so
    // this maker must not be used after that call returns.
    Function make_;
};

QtButton* NewButton(QWidget* parent, const QString& caption, const QRect& geometry) {
    auto* button = new QtButton(caption, parent);
    button->setGeometry(geometry);
    return button;
}

}  // namespace

// The order of the steps matters. BuildLayout places the children that BuildControls and
// BuildSetupPanel made, and BuildStation hands the timers and the zoomed label to the station. The
// strip, the transcript, WireEvents and the Operate menu all need station_, and BuildAircraft
// needs the Operate menu.
MainWindow::MainWindow(const FormDependencies& deps, QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QString::fromUtf8(kWindowTitle));
    // Set here, not taken from the desktop, so that the fixed layout fits on any machine.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    // Set before BuildControls, which derives the hover readout's narrow letters from font().
    setFont(font);

    // The form's client area, with the strip of UTC marks on its left, and the transcript
    // under both.
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    column->addLayout(row, 1);
    auto* background = new FormBackground(central);
    client_ = background;
    row->addWidget(client_);
    setCentralWidget(central);

    BuildControls();
    BuildSetupPanel(deps);
    BuildLayout();
    BuildMenus();
    BuildTimers(deps.makeTimer, deps.input, deps.output);
    BuildStation(deps);
    TimeMarks = new TimeStrip(central, station_->Marks(), *WaterfallView, *RasterView);
    // Index 0 puts the strip left of the client area, which has been in the row since before the
    // controls were built. The strip could not be added then, because it reads the station's
    // marks.
    row->insertWidget(0, TimeMarks);
    Transcript = new TranscriptPane(central, station_->Transcript());
    Transcript->setFixedHeight(kTranscriptHeight);
    column->addWidget(Transcript);
    // The strip was given both picture views, so it is painted again whenever the layout has
    // placed them anew.
    layout_->OnArranged([this] { TimeMarks->update(); });
    UtcClock = new QLabel(this);
    UtcClock->setToolTip(QStringLiteral("Coordinated Universal Time"));
    PointedRf = new QLabel(this);
    PointedRf->setToolTip(
        QStringLiteral("The RF frequency under the pointer: the rig's dial plus the audio "
                       "frequency"));
    statusBar()->addPermanentWidget(PointedRf);
    RigFrequency = new QLabel(this);
    RigFrequency->setToolTip(
        QStringLiteral("The rig's dial frequency and mode, read through CAT, and the RF "
                       "frequency the Hell tone goes out on"));
    statusBar()->addPermanentWidget(RigFrequency);
    statusBar()->addPermanentWidget(UtcClock);
    // Fills the clock at once; otherwise it would stand empty until ClockTimer's first tick a
    // second later.
    ShowTime();
    WireEvents();
    Operate = new OperateMenu(this, HelpMenu->menuAction(), *station_, deps.makeTimer);
    // Set before the connection below, so that taking over the pane's present state does not run
    // the handler and store it as a choice of the operator.
    Operate->transcript->setChecked(Transcript->isVisibleTo(this));
    connect(Operate->transcript, &QAction::toggled, this, [this](bool on) {
        ShowTranscriptPane(on);
        station_->SetTranscriptPane(on);
    });
    BuildAircraft();
    SetTabOrder();
    move(119, 110);
}

// The station is shut down while its timers and controls still exist. The timers are then unbound
// so that no tick can reach a station that is gone. The station itself goes before the fallback
// devices in the members and before the child widgets, which the base class deletes last. After an
// ordinary close the first call does nothing.
MainWindow::~MainWindow() {
    ShutdownOnce();
    timers_->Bind(nullptr);
    station_.reset();
}

void MainWindow::BuildControls() {
    QWidget* c = client_;
    LowerEdgeLabel =
        new QtLabel(FromBytes(ProfileFor(form::kStartSpeed).lowerLabel), c, QRect(0, 0, 34, 13));
    const SpeedProfile& startSpeed = ProfileFor(form::kStartSpeed);
    UpperEdgeLabel = new QtLabel(FromBytes(startSpeed.upperLabel), c,
                                 QRect(startSpeed.upperLabelLeft, 0, 40, 13));
    WaterfallView = new QtImageView(c, QRect(0, 16, form::kWaterfallWidth, form::kWaterfallHeight));
    RasterView = new QtImageView(c, QRect(8, 104, form::kRasterWidth, form::kRasterHeight));

    SensitivityCaption = new QtLabel(QStringLiteral("Waterfall Sens."), c, QRect(616, 8, 72, 13));
    SensitivitySlider = new QtTrackBar(c, QRect(616, 24, 121, 27), form::kSensitivity.min,
                                       form::kSensitivity.max, form::kSensitivity.position, 1);
    SensitivityEcho = NewMemo(c, QRect(752, 24, 33, 25));
    ThresholdCaption =
        new QtLabel(QStringLiteral("Hell Plot Threshold"), c, QRect(616, 56, 89, 13));
    ThresholdSlider = new QtTrackBar(c, QRect(616, 72, 121, 29), form::kThreshold.min,
                                     form::kThreshold.max, form::kThreshold.position, 100);
    ThresholdEcho = NewMemo(c, QRect(752, 72, 32, 25));

    // The three labels are children of this panel, with positions counted from its corner.
    // BuildLayout goes through the client's direct children only, so the readout moves as one
    // piece.
    HoverReadout = new QtPanel(c, QRect(536, 104, 185, 13), {}, QColor(0, 255, 255));
    HoverReadout->setFrameStyle(QFrame::NoFrame);
    HoverCaption =
        new QtLabel(QStringLiteral("Mouse Pointed Freq. ="), HoverReadout, QRect(0, 0, 107, 13));
    HoverValue = new QtLabel(QString(), HoverReadout, QRect(form::kHoverValueLeft, 0, 56, 13));
    HoverUnit = new QtLabel(QStringLiteral("Hz"), HoverReadout, QRect(168, 0, 17, 13));
    // Whole hertz leave the value's box half empty: it stands by its unit, a space apart.
    HoverValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    HoverValue->setContentsMargins(0, 0, 3, 0);
    // The readout's caption must end before the value at 112: narrower letters here.
    QFont narrow = font();
    // A stretch of 84 means letters at 84 percent of their normal width.
    narrow.setStretch(84);
    for (QtLabel* l : {HoverCaption, HoverValue, HoverUnit}) {
        l->setFont(narrow);
        l->SetCaption(l->Caption());  // refit to the narrower letters
    }

    SpeedGroup = new QtRadioGroup(c, QRect(528, 120, 129, 65), QStringLiteral("Speed"),
                                  SpeedItems(), ItemOf(form::kStartSpeed));
    TxSign = new QtPanel(c, QRect(664, 128, 49, 57), QStringLiteral("TX ON"), QColor(255, 0, 0));
    TxSign->hide();
    BeaconSign =
        new QtPanel(c, QRect(720, 128, 65, 57), QStringLiteral("Beacon ON"), QColor(0, 255, 0));
    BeaconSign->hide();
    WindowWidthGroup = new QtRadioGroup(c, QRect(528, 192, 129, 57), QStringLiteral("Window Width"),
                                        Items(form::kWindowItems), form::kWindowStartItem);

    // Beside "Window Width": the raster read for weak signals, no slider needed.
    Enhanced = new QCheckBox(QStringLiteral("Enhanced"), c);
    Enhanced->setGeometry(664, 200, 121, 17);
    Enhanced->setToolTip(
        QStringLiteral("Print the raster from a reading made for weak signals: "
                       "the noise floor is found and the tone followed, "
                       "whatever the sliders say"));

    BeaconButton = NewButton(c, FromBytes(form::kBeaconOn), QRect(536, 264, 97, 25));
    BeaconBoxCaption =
        new QtLabel(QStringLiteral("Data for Beaconing"), c, QRect(528, 296, 92, 13));
    BeaconBox = NewMemo(c, QRect(528, 312, 257, 33));
    SentBoxCaption = new QtLabel(QStringLiteral("Sent Data"), c, QRect(528, 352, 48, 13));
    SentBox = NewMemo(c, QRect(528, 368, 257, 33));
    SendBoxCaption = new QtLabel(QStringLiteral("Data to send"), c, QRect(528, 408, 61, 13));
    SendBox = NewMemo(c, QRect(528, 424, 257, 81));

    // Beside "Data to send": how much of it has yet to go out.
    Waiting = new QLabel(c);
    Waiting->setGeometry(600, 408, 185, 13);
    Waiting->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Text beyond a box's edge is reached by its scroll bar; the echo boxes only show.
    for (QtTextBox* box : {SendBox, SentBox, BeaconBox})
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    for (QtTextBox* box : {SensitivityEcho, ThresholdEcho}) box->setReadOnly(true);

    TransmitButton = NewButton(c, FromBytes(form::kTxOn), QRect(528, 512, 75, 25));
    IdentButton = NewButton(c, FromBytes(form::kCwId), QRect(600, 512, 75, 25));
    TuneButton = NewButton(c, FromBytes(form::kTuneUp), QRect(672, 512, 89, 25));

    // Below the raster, in red, for an operator coming back to the station.
    NoticeLine = new QtLabel(QString(), c, QRect(form::kNoticeLeft, 538, 512, 13));
    QPalette notice = NoticeLine->palette();
    notice.setColor(QPalette::WindowText, QColor(200, 0, 0));
    NoticeLine->setPalette(notice);
    NoticeLine->setToolTip(QStringLiteral("File / Notices lists every notice since the start"));
    PttReadout = new QtLabel(QString(), c, QRect(form::kPttReadoutLeft, 538, 257, 13));
}

void MainWindow::BuildSetupPanel(const FormDependencies& deps) {
    // Over the raster, hidden until the SetUp menu opens it.
    SetupPanel = new QtPanel(client_, QRect(248, 120, 169, 217));
    SetupTitle = new QtLabel(QStringLiteral("SETUP OPTIONS"), SetupPanel, QRect(16, 8, 87, 13));
    QPalette caption = SetupTitle->palette();
    // Taken from the active colour group, so the title keeps its look when the window is not the
    // active one. The background colour shows only because the label is told to fill its own
    // background.
    caption.setColor(QPalette::Window, palette().color(QPalette::Active, QPalette::Highlight));
    caption.setColor(QPalette::WindowText, Qt::white);
    SetupTitle->setPalette(caption);
    SetupTitle->setAutoFillBackground(true);
    CallsignCaption =
        new QtLabel(QStringLiteral("Enter Callsign"), SetupPanel, QRect(16, 32, 64, 13));
    CallsignBox = NewMemo(SetupPanel, QRect(32, 56, 81, 17));
    // One line, scrolled sideways: a callsign wrapped in a box one line high would leave the
    // box looking empty, scrolled past its text.
    CallsignBox->setLineWrapMode(QPlainTextEdit::NoWrap);
    PttPortGroup =
        new QtRadioGroup(SetupPanel, QRect(40, 88, 73, 89), QStringLiteral("PTT Function"),
                         Items(form::kPttItems), form::kPttStartItem);
    SetupOkButton = NewButton(SetupPanel, QStringLiteral("OK"), QRect(16, 184, 65, 25));
    SetupOkButton->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    SetupCancelButton = NewButton(SetupPanel, QStringLiteral("Cancel"), QRect(96, 184, 65, 25));
    SetupCancelButton->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    // OK and Cancel are the panel's default and cancel buttons: Enter and Esc press them.
    SetupPanel->SetDefaultButtons(SetupOkButton, SetupCancelButton);
    SetupPanel->hide();
    SetupPanel->raise();

    // Beside it, shown and closed with it: the devices, the way of keying, the watchdog.
    SoundDeviceLister devices = deps.listSoundDevices;
    if (!devices) devices = ListSoundDevices;
    RigModelLister models = deps.listRigModels;
    if (!models) models = ListRigModels;
    // The page ends at x = 8 + 233 = 241 and the setup panel starts at 248, so the two stand side
    // by side without overlap.
    StationPage = new StationPanel(client_, QRect(8, 120, 233, 360), devices, models);
    // The page has no OK or Cancel of its own: it shares the setup panel's buttons, and the
    // handlers in WireEvents deal with both panels in one press.
    StationPage->SetDefaultButtons(SetupOkButton, SetupCancelButton);
    StationPage->hide();
}

// Anchors are worked out once, from the positions given when the controls were made. A control
// added to the client area after this call is not known to the layout, so new ones belong in
// BuildControls or BuildSetupPanel.
void MainWindow::BuildLayout() {
    // The client area is the form at its own size, and no smaller.
    layout_ =
        new ScalingLayout(client_, WaterfallView, RasterView, QSize(kClientWidth, kClientHeight));
    using A = ScalingLayout::Anchor;
    // Each control goes with the picture it stands by: what lies right of the waterfall's
    // end goes with the waterfall, the column beside the raster with the raster.
    const int waterfallRight = WaterfallView->geometry().right();
    const int rasterTop = RasterView->y();
    const int rasterRight = RasterView->geometry().right();
    // Direct children only: what lies inside a panel or group moves with its parent and must not
    // be placed a second time.
    for (QWidget* w : client_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        A anchor = A::Fixed;
        // The named controls are tested first, since their positions alone would not tell them
        // apart. The rest go by position: HoverReadout has y = 104, the raster's own top, so it is
        // not above the raster and is judged by the raster's right edge instead.
        if (w == RasterView || w == SetupPanel || w == StationPage)
            anchor = A::OverRaster;
        else if (w == UpperEdgeLabel)
            anchor = A::AtWaterfallEnd;
        else if (w == NoticeLine)
            anchor = A::UnderRaster;
        else if (w != WaterfallView && w->y() < rasterTop && w->x() > waterfallRight)
            anchor = A::BesideWaterfall;
        else if (w != WaterfallView && w->x() >= rasterRight)
            anchor = A::BesideRaster;
        layout_->Add(w, anchor);
    }
    // Made once the layout exists, because it works through it. BuildStation gives this object to
    // the station in place of the plain label.
    upperLabel_ = std::make_unique<ZoomedLabel>(UpperEdgeLabel, layout_);
}

void MainWindow::BuildMenus() {
    QMenuBar* bar = menuBar();
    FileMenu = bar->addMenu(QStringLiteral("File"));
    SaveRasterAction = FileMenu->addAction(QStringLiteral("Save raster"));
    RecordAudioAction = FileMenu->addAction(QStringLiteral("Record audio"));
    RecordAudioAction->setCheckable(true);
    ShowNotices = FileMenu->addAction(QStringLiteral("Notices"));
    ExitAction = FileMenu->addAction(QStringLiteral("Exit"));
    // SetUp and About are actions placed straight on the bar, without a menu beneath them, so one
    // click triggers them.
    SetupItem = std::make_unique<QtMenuItem>(bar->addAction(QStringLiteral("SetUp")));
    HelpMenu = bar->addMenu(QStringLiteral("Help"));
    HelpEnglishAction = HelpMenu->addAction(QStringLiteral("Help (English)"));
    HelpDutchAction = HelpMenu->addAction(QStringLiteral("Help (Dutch)"));
    AboutAction = bar->addAction(QStringLiteral("About"));
}

// Called both when the operator stops a recording and when the analysis tick finds that the
// station has ended one. An empty reason means it was not cut short, and that message goes after
// 10 seconds; a message given no time limit stays until another replaces it.
void MainWindow::ShowRecordingEnd() {
    const std::string& cut = station_->RecordingCutShort();
    if (cut.empty())
        statusBar()->showMessage(QStringLiteral("Recording ended"), 10000);
    else  // kept until something else is said: the recording is not what it was meant to be
        statusBar()->showMessage(QStringLiteral("Recording cut short: ") +
                                 QString::fromStdString(cut));
}

// A factory from the dependencies makes every timer, so a caller can drive the whole form by hand.
// Without one, the refill and capture timers are tied to the sound devices and the others are
// plain QtTimers. This runs before BuildStation, so the timers are bound to the station later.
void MainWindow::BuildTimers(const TimerFactory& makeTimer, SoundInput* input,
                             SoundOutput* output) {
    TimerFactory make = makeTimer;
    if (!make)
        make = [](int ms, bool enabled, std::function<void()> handler) {
            return std::make_unique<QtTimer>(ms, enabled, std::move(handler));
        };
    FunctionTimerMaker maker([&](FormTimer role, form::TimerStart start,
                                 std::function<void()> tick) -> std::unique_ptr<Timer> {
        // Wrapped before the kind of timer is chosen, so the window's own updates run around the
        // analysis whichever factory is in use.
        if (role == FormTimer::Analysis) tick = AroundAnalysis(std::move(tick));
        // Tests the argument and not the local copy, which has been given a default above and is
        // never empty here.
        if (makeTimer) return make(start.intervalMs, start.enabled, std::move(tick));
        // The refill wakes as the output takes each block and the pump as each captured
        // block comes in, rather than 100 and 500 times a second.
        if (role == FormTimer::Refill)
            return std::make_unique<QtWakeTimer>(start.intervalMs, start.enabled, std::move(tick),
                                                 output);
        if (role == FormTimer::Capture)
            return std::make_unique<QtWakeTimer>(start.intervalMs, start.enabled, std::move(tick),
                                                 input);
        return make(start.intervalMs, start.enabled, std::move(tick));
    });
    timers_ = std::make_unique<FormTimers>(maker);
    // These pointers look into timers_, which owns the timers; they are good only as long as it
    // is.
    AnalysisTimer = &(*timers_)[FormTimer::Analysis];
    RefillTimer = &(*timers_)[FormTimer::Refill];
    CaptureTimer = &(*timers_)[FormTimer::Capture];
    IdentLockTimer = &(*timers_)[FormTimer::IdentLock];
    WatchdogTimer = &(*timers_)[FormTimer::Watchdog];
    SkedTimer = &(*timers_)[FormTimer::Sked];
    // This one stands outside FormTimers, so Bind does not reach it. It is made before the station
    // and the notice window, which is why both are tested at each tick.
    ClockTimer = make(1000, true, [this] {
        if (station_) ShowTime();
        if (NoticeWindow != nullptr && NoticeWindow->isVisible()) NoticeWindow->Refresh();
    });
}

// Returns a tick that runs the station's analysis first and then brings the window up to date from
// the result. The counter lives in the returned function, which must therefore be mutable.
std::function<void()> MainWindow::AroundAnalysis(std::function<void()> tick) {
    return [this, tick = std::move(tick), ticks = 0]() mutable {
        if (!station_) return;
        const uint32_t before = station_->BlocksProcessed();
        tick();
        // The marks move with the pictures, which move only with a new block; a slower
        // repaint catches whatever else may have changed them.
        if (station_->BlocksProcessed() != before || ++ticks % 10 == 0) TimeMarks->update();
        // These run at every tick, so they have to be cheap when nothing changed: the frequency
        // and the highlights are compared with what is already shown before anything is set.
        ShowRigFrequency();
        FollowTranscript();
        ShowAircraft(station_->Aircraft());
        // A recording the station ended (a failed write, a speed setting) is said here, or
        // the status bar would go on saying it records.
        if (RecordAudioAction != nullptr && RecordAudioAction->isChecked() &&
            !station_->Recording()) {
            RecordAudioAction->setChecked(false);
            ShowRecordingEnd();
        }
    };
}

// Makes the station from the controls, the timers and the devices. The sound input, sound output
// and serial port are required, and a missing one throws out of the window's constructor. For the
// message sink, help viewer, raster writer, recorder and datagram socket a null means that the
// window makes and owns one.
void MainWindow::BuildStation(const FormDependencies& deps) {
    if (deps.input == nullptr || deps.output == nullptr || deps.serial == nullptr)
        throw std::invalid_argument(
            "the window needs a sound input, a sound output and a serial port");
    FormControls c = BuildFormControls(*this, *timers_);
    // Replaces the plain label that BuildFormControls took from the window.
    c.UpperEdgeLabel = upperLabel_.get();  // moved as the pictures zoom
    StationDevices d;
    d.Input = deps.input;
    d.Output = deps.output;
    d.Serial = deps.serial;
    d.Rig = deps.rig;
    d.Dial = deps.rigReader;
    d.Messages = deps.messages;
    if (d.Messages == nullptr) {
        // Kept in a member because the station gets only a raw pointer: the object has to live as
        // long as the station does. The other fallbacks below follow the same rule.
        ownMessages_ = std::make_unique<QtMessageSink>();
        d.Messages = ownMessages_.get();
    }
    d.Help = deps.help;
    if (d.Help == nullptr) {
        ownHelp_ = std::make_unique<QtHelpViewer>();
        d.Help = ownHelp_.get();
    }
    d.ConfigDirectory = deps.configDirectory;
    d.RememberSettings = true;
    d.Clock = deps.wallClock;
    d.Raster = deps.rasterWriter;
    if (d.Raster == nullptr) {
        ownWriter_ = std::make_unique<QtRasterWriter>();
        d.Raster = ownWriter_.get();
    }
    d.Recorder = deps.recorder;
    if (d.Recorder == nullptr) {
        ownRecorder_ = std::make_unique<SndfileRecorder>();
        d.Recorder = ownRecorder_.get();
    }
    d.Peers = deps.datagrams;
    if (d.Peers == nullptr) {
        ownDatagrams_ = std::make_unique<UdpDatagramSocket>();
        d.Peers = ownDatagrams_.get();
    }
    d.OpenAircraftFeed = deps.openAircraftFeed ? deps.openAircraftFeed : OpenPosixAircraftFeed;
    // Taken after the tick that read the request: the station is not ended inside it.
    d.CloseProgram = [this](bool ask) {
        // The window is the context of the queued call, so a request still waiting when the window
        // is destroyed is dropped. With ask set, any answer but Yes leaves the program running.
        QMetaObject::invokeMethod(
            this,
            [this, ask] {
                if (ask && QMessageBox::question(
                               this, QString::fromLatin1(kProgramTitle),
                               QStringLiteral("The program at the UDP server asks Skyprint to "
                                              "close. Close now?")) != QMessageBox::Yes)
                    return;
                close();
            },
            Qt::QueuedConnection);
    };
    station_ = std::make_unique<Station>(c, d);
    // Bound only now that there is a station to receive the ticks; the destructor takes the
    // binding away again before the station goes.
    timers_->Bind(station_.get());
    // The views are given the addresses of images inside the station, so the station must not be
    // replaced while the views still use them.
    WaterfallView->SetBitmap(&station_->WaterfallImage());
    RasterView->SetBitmap(&station_->RasterImage());
    NoticeWindow = new NoticeHistory(station_->Notices(), this);
    onClosing_ = deps.onClosing;
}

void MainWindow::WireEvents() {
    // The handlers keep this raw pointer. That holds because station_ is set once, before this
    // call, and let go only in the destructor; replacing it at run time would leave every handler
    // with a dead pointer.
    Station* s = station_.get();
    connect(TransmitButton, &QPushButton::clicked, this, [s] { s->ToggleTransmit(); });
    connect(BeaconButton, &QPushButton::clicked, this, [s] { s->ToggleBeacon(); });
    connect(IdentButton, &QPushButton::clicked, this, [s] { s->SendIdent(); });
    connect(TuneButton, &QPushButton::clicked, this, [s] { s->ToggleTune(); });
    connect(SetupOkButton, &QPushButton::clicked, this, [this, s] {
        SetupChoice choice;
        // Either panel says what is wrong, and both stay.
        if (!StationPage->Read(choice) || !s->SetupCallsignOk()) return;
        StationPage->hide();
        s->SetupOk(choice);
    });
    connect(SetupCancelButton, &QPushButton::clicked, this, [this, s] {
        StationPage->hide();
        s->CancelSetup();
    });
    // Two functions: the first keys or releases the PTT with the settings as written in the page,
    // the second gives the reason to show. During a transmission the reason is a fixed text and
    // not the last PTT error.
    StationPage->SetPttTester(
        [s](const std::string& written, bool on) { return s->TestPtt(written, on); },
        [s] {
            return s->TransmitState().TxActive ? std::string("not while transmitting")
                                               : s->PttError();
        });
    SpeedGroup->OnClick([s] { s->SpeedChosen(); });
    WindowWidthGroup->OnClick([s] { s->WindowWidthChosen(); });
    // toggled also fires when the program sets the box, so code that only shows the stored choice
    // must block signals, as StartOnFirstActivation does. The focus goes back to the send box so
    // that typing can go on after the click.
    connect(Enhanced, &QCheckBox::toggled, this, [this, s](bool on) {
        s->SetEnhancedRaster(on);
        SendBox->SetFocus();
    });
    SensitivitySlider->OnChange([s] { s->SensitivityChanged(); });
    ThresholdSlider->OnChange([s] { s->ThresholdChanged(); });
    WaterfallView->OnMouseMove([this, s](int x) {
        s->WaterfallHover(x);
        ShowPointedRf(x);
    });
    WaterfallView->OnMouseUp([s](int x) { s->WaterfallClick(x); });
    // The cast holds because the constructor stores a FormBackground in client_. Once the pointer
    // is over the bare form and no longer over the waterfall, the pointed frequency is cleared.
    static_cast<FormBackground*>(client_)->OnMouseMove([this, s] {
        s->FormMouseMove();
        PointedRf->clear();
    });
    SendBox->SetKeyFilter([s](char& key) { s->SendBoxKeyPress(key); });
    connect(SendBox, &QPlainTextEdit::textChanged, this, [this] { ShowWaiting(); });
    // Called once by hand, because textChanged comes only with the next edit.
    ShowWaiting();
    BeaconBox->SetKeyFilter([s](char& key) { s->BeaconBoxKeyPress(key); });
    CallsignBox->SetKeyFilter([s](char& key) { s->CallsignBoxKeyPress(key); });

    connect(SaveRasterAction, &QAction::triggered, this, [this, s] {
        const std::string path = s->SaveRaster();
        statusBar()->showMessage(QStringLiteral("Raster saved as ") + QString::fromStdString(path),
                                 10000);
    });
    // Qt has already flipped the mark when triggered arrives, so on is the state the operator asks
    // for.
    connect(RecordAudioAction, &QAction::triggered, this, [this, s](bool on) {
        if (!on) {
            s->StopRecording();
            ShowRecordingEnd();
            return;
        }
        const std::string path = s->StartRecording();
        // An empty path means that no recording began, so the mark Qt has just set is taken back.
        // setChecked does not emit triggered, so this handler is not entered again.
        RecordAudioAction->setChecked(!path.empty());
        if (!path.empty())
            statusBar()->showMessage(QStringLiteral("Recording to ") +
                                     QString::fromStdString(path));
    });
    // A speed setting ends a recording: the menu follows.
    connect(FileMenu, &QMenu::aboutToShow, this,
            [this, s] { RecordAudioAction->setChecked(s->Recording()); });
    connect(ShowNotices, &QAction::triggered, this, [this] {
        // Read again before it is shown: ClockTimer refreshes the list only while the window is
        // visible.
        NoticeWindow->Refresh();
        NoticeWindow->show();
        NoticeWindow->raise();
    });
    connect(ExitAction, &QAction::triggered, this, [this] { close(); });
    connect(SetupItem->action(), &QAction::triggered, this, [this, s] {
        // The station opens the setup first; the page beside it is then handed the current setup
        // afresh at each opening.
        s->OpenSetup();
        StationPage->Open(s->CurrentSetup());
    });
    connect(HelpDutchAction, &QAction::triggered, this, [s] { s->OpenDutchHelp(); });
    connect(HelpEnglishAction, &QAction::triggered, this, [s] { s->OpenEnglishHelp(); });
    connect(AboutAction, &QAction::triggered, this, [s] { s->ShowAbout(); });
}

// Joins all the controls into one chain. Tab passes over hidden widgets, so the setup controls can
// stand in the middle of the chain while their panels are closed.
void MainWindow::SetTabOrder() {
    std::vector<QWidget*> order{TransmitButton, IdentButton, TuneButton, SendBox};
    for (int i = 0; i < PttPortGroup->count(); ++i) order.push_back(PttPortGroup->item(i));
    order.insert(order.end(),
                 std::initializer_list<QWidget*>{
                     StationPage->inputDevice, StationPage->outputDevice, StationPage->pttKind,
                     StationPage->serialDevice, StationPage->rigctldHost, StationPage->rigctldPort,
                     StationPage->rigModel, StationPage->rigDevice, StationPage->rigBaud,
                     StationPage->watchdog, StationPage->rasterLog, StationPage->udp,
                     StationPage->udpServer, StationPage->udpClose, StationPage->watchList,
                     StationPage->watchSound, StationPage->testPtt});
    order.insert(order.end(), {SetupOkButton, SetupCancelButton, CallsignBox, SensitivitySlider,
                               SentBox, ThresholdSlider});
    for (int i = 0; i < SpeedGroup->count(); ++i) order.push_back(SpeedGroup->item(i));
    order.insert(order.end(), {SensitivityEcho, ThresholdEcho, BeaconBox, BeaconButton});
    for (int i = 0; i < WindowWidthGroup->count(); ++i) order.push_back(WindowWidthGroup->item(i));
    order.push_back(Enhanced);
    // The pairs must be set from front to back, since each call puts the second widget right after
    // the first.
    for (size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

bool MainWindow::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) StartOnFirstActivation();
    return QMainWindow::event(e);
}

void MainWindow::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // Not every platform or window manager activates a window it shows: being shown is
    // enough to start.
    StartOnFirstActivation();
}

void MainWindow::StartOnFirstActivation() {
    // Showing and activating a window often come together, before the queued start has run. The
    // flag keeps the second from queueing another start, and Activated() stops all later ones.
    if (station_->Activated() || activationQueued_) return;
    activationQueued_ = true;
    // Outside the event that asked for it: the start-up may show a modal warning.
    QTimer::singleShot(0, this, [this] {
        activationQueued_ = false;
        // A window closed before it got here must not open its devices again.
        if (shutdowns_ == 0 && !station_->Activated()) {
            station_->FormActivate();
            // The kept choice, shown without being made again.
            const QSignalBlocker quiet(Enhanced);
            // Read after FormActivate, so that what the start-up set is what the box shows.
            Enhanced->setChecked(station_->ReceiveState().Enhanced);
            ShowTranscriptPane(station_->TranscriptPaneShown());
        }
    });
}

void MainWindow::ShowPeerHighlights() {
    const std::vector<PeerHighlight>& asked = station_->Peers().Highlights();
    // Called at each analysis tick, so an unchanged list must cost no more than this comparison.
    if (asked == highlightsShown_) return;
    // Every old colour is taken off first, with an invalid QColor, so that a call missing from the
    // new list does not keep its mark.
    for (const PeerHighlight& h : highlightsShown_)
        Transcript->ColourCall(QString::fromStdString(h.call), QColor());
    for (const PeerHighlight& h : asked) {
        // The pane colours one way: the background, or the text's colour when that is all.
        const PeerColor& c = h.background.Valid() ? h.background : h.foreground;
        Transcript->ColourCall(QString::fromStdString(h.call),
                               QColor::fromRgba64(c.red, c.green, c.blue, 0xffff));
    }
    highlightsShown_ = asked;
}

// The waiting alerts are drained in one go. Each replaces the status message of the one before, so
// the last stays visible, while AlertsShown counts them all. However many there were, there is at
// most one beep.
void MainWindow::FollowTranscript() {
    ShowPeerHighlights();
    Transcript->Follow();
    WatchAlert alert;
    bool any = false;
    while (station_->Transcript().TakeAlert(alert)) {
        any = true;
        ++AlertsShown;
        // Kept until something else is said: the operator may be away from the station.
        statusBar()->showMessage(
            QStringLiteral("Watched call %1 read in the line of %2 UTC")
                .arg(QString::fromStdString(alert.call),
                     QString::fromStdString(NoticeTime(alert.start)).chopped(1)));
    }
    if (any && station_->WatchSound()) QApplication::beep();
}

void MainWindow::BuildAircraft() {
    AircraftDock = new AircraftPanel(this);
    addDockWidget(Qt::RightDockWidgetArea, AircraftDock);
    AircraftDock->hide();
    AircraftMarker = new DopplerMarker(*WaterfallView);
    // triggered comes from the operator and not from setChecked, so only a real choice sets
    // aircraftPanelChosen_ here. From then on ShowAircraft no longer opens or closes the panel by
    // itself.
    connect(Operate->aircraft, &QAction::triggered, this, [this](bool on) {
        aircraftPanelChosen_ = true;
        ShowAircraftPanel(on);
    });
    // Closing the dock by its own button counts as a choice too. The menu mark follows with its
    // signals blocked.
    AircraftDock->OnClosed([this] {
        aircraftPanelChosen_ = true;
        const QSignalBlocker quiet(Operate->aircraft);
        Operate->aircraft->setChecked(false);
    });
}

void MainWindow::ShowAircraftPanel(bool shown) {
    // isVisibleTo asks whether the dock would be seen if the window were, so the test also works
    // before the window is shown.
    if (AircraftDock->isVisibleTo(this) != shown) {
        // As with the transcript pane, the form keeps its size: the window makes the room.
        const bool resize = isVisible() && !AircraftDock->isFloating() &&
                            !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
        const int centralBefore = centralWidget()->width();
        AircraftDock->setVisible(shown);
        // Makes the layout settle now, so that the central width read next is already the new one.
        layout()->activate();
        // The window grows by what the centre lost. If the centre shrinks from 800 to 600, the
        // width changes by -(600 - 800) = +200 and the centre gets its 800 back; on hiding, the
        // same sum takes the 200 off. The this-> is needed because the local flag hides the method
        // of that name.
        if (resize) this->resize(width() - (centralWidget()->width() - centralBefore), height());
        // Filled at once and not left empty until the next analysis tick.
        if (shown) AircraftDock->Show(station_->Aircraft(), UnixSeconds(station_->Now()));
    }
    const QSignalBlocker quiet(Operate->aircraft);
    Operate->aircraft->setChecked(shown);
}

void MainWindow::ShowAircraft(const AircraftPicture& picture) {
    if (AircraftDock == nullptr) return;  // a tick before the window is complete
    // Until the operator has chosen, the panel follows whether the aircraft picture is enabled.
    if (!aircraftPanelChosen_ && AircraftDock->isVisibleTo(this) != picture.enabled)
        ShowAircraftPanel(picture.enabled);
    if (AircraftDock->isVisibleTo(this)) AircraftDock->Show(picture, UnixSeconds(station_->Now()));
    TimeMarks->SetCrossings(picture.passed);

    // Stays empty when no aircraft is in the path, and the marker is then given no column and an
    // empty label.
    std::optional<int> column;
    QString label;
    if (picture.inPath) {
        const AircraftPictureRow& a = *picture.inPath;
        column = DopplerMarker::ColumnFor(station_->ReceiveState().SpeedIndex,
                                          station_->Receiving().Frequency(), a.dopplerHz);
        // The format always writes the sign and rounds to whole hertz: 12.4 becomes "+12 Hz" and
        // -7.6 becomes "-8 Hz".
        label = AircraftPanel::Name(a) + QString::asprintf(" %+.0f Hz", a.dopplerHz);
    }
    AircraftMarker->Mark(column, label);

    // Compared by count and not by text, so the same words given twice are shown twice. Several
    // notices between two ticks give one message and at most one beep.
    if (picture.noticeCount != aircraftNoticeSeen_) {
        aircraftNoticeSeen_ = picture.noticeCount;
        if (!picture.notice.empty()) {
            ++AircraftNotices;
            // Kept until something else is said, as a watched call is.
            statusBar()->showMessage(QString::fromStdString(picture.notice));
            if (station_->AircraftSound()) {
                ++AircraftBells;
                QApplication::beep();
            }
        }
    }
}

void MainWindow::SetAircraftSound(bool on) {
    station_->SetAircraftSound(on);
}
bool MainWindow::AircraftSound() const {
    return station_->AircraftSound();
}

void MainWindow::ShowTranscriptPane(bool shown) {
    if (Transcript->isVisibleTo(this) == shown) return;
    // The window grows and shrinks by the pane, so that the form keeps its size; a
    // maximised window gives the room to the pictures instead.
    const bool resize =
        isVisible() && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
    // Taken before the pane changes, since the layout passes below may alter the window's size on
    // their own.
    const QSize before = size();
    Transcript->setVisible(shown);
    // The smallest size follows the pane now, not at the next layout pass, or a smaller
    // window would be held at the old one.
    centralWidget()->layout()->activate();
    layout()->activate();
    if (resize)
        this->resize(before.width(), before.height() + (shown ? 1 : -1) * kTranscriptHeight);
    if (Operate != nullptr) {
        // Without the block, the menu's handler would store this as the operator's choice, even
        // when the pane is only being set to the kept state at start-up.
        const QSignalBlocker quiet(Operate->transcript);
        Operate->transcript->setChecked(shown);
    }
}

void MainWindow::ShowWaiting() {
    // A line break goes out as one character; what Hell cannot send (marked in the box)
    // does not go out at all. Read from the widget: this runs before the box has handed
    // the edit to the send queue.
    int n = 0;
    // A euro sign, U+20AC, lies beyond Latin-1 and counts as one; U+FFFD counts as none. Anything
    // up to 0xFF counts unless Unsendable refuses it.
    for (const QChar c : SendBox->toPlainText())
        if (c.unicode() > 0xFF ? c.unicode() != 0xFFFD
                               : !Unsendable(static_cast<char>(c.unicode())))
            ++n;  // beyond Latin-1 is kept as '?'; U+FFFD shows a control character
    // Nothing waiting leaves the label empty; 1 gives "1 character" and 2 gives "2 characters".
    Waiting->setText(
        n == 0 ? QString()
               : QStringLiteral("waiting to send: %1 character%2").arg(n).arg(n == 1 ? "" : "s"));
}

void MainWindow::ShowTime() {
    // The time comes from the station's clock and not straight from the system, so a clock passed
    // in the dependencies is shown here as well.
    const UtcTime now = station_->Now();
    const auto day = std::chrono::floor<std::chrono::days>(now);
    // What is left after the day is taken off, cut down to whole seconds: 14:05:09.7 is shown as
    // 14:05:09 UTC. Each part is padded to two digits with zeros.
    const std::chrono::hh_mm_ss<std::chrono::seconds> t(
        std::chrono::floor<std::chrono::seconds>(now - day));
    UtcClock->setText(
        QStringLiteral("%1:%2:%3 UTC")
            .arg(t.hours().count(), 2, 10, QLatin1Char('0'))
            .arg(t.minutes().count(), 2, 10, QLatin1Char('0'))
            .arg(static_cast<long long>(t.seconds().count()), 2, 10, QLatin1Char('0')));
}

void MainWindow::ShowRigFrequency() {
    const RigDial& dial = station_->Dial();
    // A dial without a frequency counts as 0, so that it can be compared with the value last
    // shown.
    const double hz = dial.Hz().value_or(0.0);
    const float tone = station_->State().TxFrequency;
    // Runs at each analysis tick, so the label is written only when the state, frequency, tone or
    // mode has changed. Anything new added to the text must be compared and remembered here too,
    // or the label will go stale.
    if (dial.State() == shownDialState_ && hz == shownDialHz_ && tone == shownToneHz_ &&
        dial.Mode() == shownDialMode_)
        return;
    shownDialState_ = dial.State();
    shownDialHz_ = hz;
    shownToneHz_ = tone;
    shownDialMode_ = dial.Mode();
    switch (shownDialState_) {
        case DialState::Off:
            RigFrequency->clear();
            break;
        case DialState::Waiting:
            RigFrequency->setText(QStringLiteral("Rig: asking"));
            break;
        case DialState::Silent:
            RigFrequency->setText(QStringLiteral("Rig: no answer"));
            break;
        case DialState::Answering: {
            // With the dial at 14,063,000 Hz and a tone of 1000 Hz, the second figure stands for
            // 14,064,000 Hz. An empty mode is left out.
            QString text = QStringLiteral("Rig ") + QString::fromStdString(MegahertzText(hz));
            if (!shownDialMode_.empty())
                text += QStringLiteral(" ") + QString::fromStdString(shownDialMode_);
            // Where the Hell tone goes out: the dial plus its audio frequency, upper sideband.
            text += QStringLiteral(", Hell at ") +
                    QString::fromStdString(MegahertzText(hz + static_cast<double>(tone)));
            RigFrequency->setText(text);
            break;
        }
    }
}

void MainWindow::ShowPointedRf(int x) {
    const std::optional<double> rf = station_->PointedRfHz(x);
    // Where the station has no RF frequency for this column, the label is cleared so that an
    // earlier reading does not stay.
    if (!rf) {
        PointedRf->clear();
        return;
    }
    PointedRf->setText(QStringLiteral("Pointed RF ") + QString::fromStdString(MegahertzText(*rf)));
}

// The close is always accepted; a question to the operator has to come before close() is called,
// as in CloseProgram.
void MainWindow::closeEvent(QCloseEvent* e) {
    ShutdownOnce();
    e->accept();
}

// Reached from both closeEvent and the destructor, and only the first call does the work. The
// count goes up before the callback, so a close from inside it does nothing more. The callback
// runs while the station is still up. StartOnFirstActivation reads the same count to keep a closed
// window from starting.
void MainWindow::ShutdownOnce() {
    if (shutdowns_ > 0 || !station_) return;
    ++shutdowns_;
    if (onClosing_) onClosing_();
    station_->Shutdown();
}

}  // namespace sky
