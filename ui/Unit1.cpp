// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Unit1.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFont>
#include <QHBoxLayout>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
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
#include "platform/qt/QtHelpViewer.h"
#include "platform/qt/QtMessageSink.h"
#include "platform/qt/QtRasterWriter.h"
#include "platform/qt/QtText.h"
#include "platform/qt/QtTimer.h"
#include "platform/qt/QtWakeTimer.h"
#include "platform/sndfile/SndfileRecorder.h"
#include "station/FormDefinition.h"
#include "station/Station.h"
#include "ui/FormBackground.h"
#include "ui/NoticeHistory.h"
#include "ui/OperateMenu.h"
#include "ui/ScalingLayout.h"
#include "ui/ZoomedLabel.h"

namespace sky {

namespace {

// Builds the main window and joins it to a Station, which does the work behind the controls. The
// constructor makes the controls, the layout, the menus and the timers, then hands pointers to
// them to the Station along with the devices, and last connects the signals to the Station's
// handlers. The timers exist before the Station, so their handlers check that it is there. The
// Station starts once, from the event loop, after the window is first shown or activated, and is
// shut down once, on closing or in the destructor. Widgets belong to their Qt parents; the Station
// and the stand-by devices belong to the form.
QtTextBox* NewMemo(QWidget* parent, const QRect& geometry) {
    auto* memo = new QtTextBox(parent);
    memo->setGeometry(geometry);
    return memo;
}

// N is deduced from the array, so a list with another number of items needs no change here; the
// items keep the array's order.
template <size_t N>
QStringList Items(const std::array<const char*, N>& items) {
    QStringList list;
    for (const char* item : items) list << FromBytes(item);
    return list;
}

// One caption for each profile, in the order of kSpeedProfiles: reordering that table reorders the
// buttons of the Speed group.
QStringList SpeedItems() {
    QStringList list;
    for (const SpeedProfile& p : kSpeedProfiles) list << FromBytes(p.caption);
    return list;
}

// The parent owns the button, so nothing here deletes it. The geometry is in the form's unscaled
// coordinates.
QtButton* NewButton(QWidget* parent, const QString& caption, const QRect& geometry) {
    auto* button = new QtButton(caption, parent);
    button->setGeometry(geometry);
    return button;
}

}  // namespace

// The order of the steps matters. BuildLayout sorts the widgets that the two steps before it made,
// BuildStation needs the wrapped label from BuildLayout, the menu item from BuildMenus and the
// timers, and the strip, the clock and WireEvents need the station.
TForm1::TForm1(const FormDependencies& deps, QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QString::fromUtf8(kWindowTitle));
    // Set here, not taken from the desktop, so that the fixed layout fits on any machine.
    QFont font(QStringLiteral("DejaVu Sans"));
    // Where DejaVu Sans is not installed, the hint makes Qt look for another sans serif font.
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    // Set before any control is made, so that the children inherit it and BuildControls can derive
    // its narrower font from it.
    setFont(font);

    // The form's client area, with the strip of UTC marks on its left.
    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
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
    TimeMarks = new TimeStrip(central, station_->Marks(), Image3->geometry(), Image2->geometry());
    // Index 0 puts the strip before the client area, which was added to the row earlier.
    row->insertWidget(0, TimeMarks);
    layout_->OnArranged([this] {
        TimeMarks->SetPictures(Image3->geometry(), Image2->geometry(), layout_->CurrentZoom().y);
    });
    UtcClock = new QLabel(this);
    UtcClock->setToolTip(QStringLiteral("Coordinated Universal Time"));
    statusBar()->addPermanentWidget(UtcClock);
    ShowTime();
    WireEvents();
    Operate = new OperateMenu(this, Help1->menuAction(), *station_, deps.makeTimer);
    SetTabOrder();
    move(119, 110);
}

// The station holds pointers to controls, timers and devices, so it is shut down and destroyed
// here, while they all still exist: members go after this body and child widgets later still. A
// timer handler that ran after the reset would find station_ null and do nothing.
TForm1::~TForm1() {
    ShutdownOnce();
    station_.reset();
}

// Positions are those of the form at its own size. BuildLayout reads them later to choose what
// each control moves with, so shifting a control here can also change its anchor.
void TForm1::BuildControls() {
    QWidget* c = client_;
    Label3 =
        new QtLabel(FromBytes(ProfileFor(form::kStartSpeed).lowerLabel), c, QRect(0, 0, 34, 13));
    const SpeedProfile& startSpeed = ProfileFor(form::kStartSpeed);
    Label5 = new QtLabel(FromBytes(startSpeed.upperLabel), c,
                         QRect(startSpeed.upperLabelLeft, 0, 40, 13));
    Image3 = new QtImageView(c, QRect(0, 16, form::kWaterfallWidth, form::kWaterfallHeight));
    Image2 = new QtImageView(c, QRect(8, 104, form::kRasterWidth, form::kRasterHeight));

    Label8 = new QtLabel(QStringLiteral("Waterfall Sens."), c, QRect(616, 8, 72, 13));
    TrackBar1 = new QtTrackBar(c, QRect(616, 24, 121, 27), form::kSensitivity.min,
                               form::kSensitivity.max, form::kSensitivity.position, 1);
    Memo1 = NewMemo(c, QRect(752, 24, 33, 25));
    Label11 = new QtLabel(QStringLiteral("Hell Plot Threshold"), c, QRect(616, 56, 89, 13));
    TrackBar3 = new QtTrackBar(c, QRect(616, 72, 121, 29), form::kThreshold.min,
                               form::kThreshold.max, form::kThreshold.position, 100);
    Memo2 = NewMemo(c, QRect(752, 72, 32, 25));

    // The three labels made next are children of this panel, so their positions count from its
    // corner and they move along with it.
    Panel2 = new QtPanel(c, QRect(536, 104, 185, 13), {}, QColor(0, 255, 255));
    Panel2->setFrameStyle(QFrame::NoFrame);
    Label4 = new QtLabel(QStringLiteral("Mouse Pointed Freq. ="), Panel2, QRect(0, 0, 107, 13));
    Label7 = new QtLabel(QString(), Panel2, QRect(form::kHoverValueLeft, 0, 56, 13));
    Label6 = new QtLabel(QStringLiteral("Hz"), Panel2, QRect(168, 0, 17, 13));
    // The readout's caption must end before the value at 112: narrower letters here.
    QFont narrow = font();
    // The stretch is a percentage: letters are drawn at 84% of their normal width.
    narrow.setStretch(84);
    for (QtLabel* l : {Label4, Label7, Label6}) {
        l->setFont(narrow);
        l->SetCaption(l->Caption());  // refit to the narrower letters
    }

    RadioGroup3 = new QtRadioGroup(c, QRect(528, 120, 129, 65), QStringLiteral("Speed"),
                                   SpeedItems(), ItemOf(form::kStartSpeed));
    Panel3 = new QtPanel(c, QRect(664, 128, 49, 57), QStringLiteral("TX ON"), QColor(255, 0, 0));
    Panel3->hide();
    Panel4 =
        new QtPanel(c, QRect(720, 128, 65, 57), QStringLiteral("Beacon ON"), QColor(0, 255, 0));
    Panel4->hide();
    RadioGroup2 = new QtRadioGroup(c, QRect(528, 192, 129, 57), QStringLiteral("Window Width"),
                                   Items(form::kWindowItems), form::kWindowStartItem);

    // Beside "Window Width": the raster read for weak signals, no slider needed.
    Enhanced = new QCheckBox(QStringLiteral("Enhanced"), c);
    Enhanced->setGeometry(664, 200, 121, 17);
    Enhanced->setToolTip(
        QStringLiteral("Print the raster from a reading made for weak signals: "
                       "the noise floor is found and the tone followed, "
                       "whatever the sliders say"));

    Button2 = NewButton(c, FromBytes(form::kBeaconOn), QRect(536, 264, 97, 25));
    Label12 = new QtLabel(QStringLiteral("Data for Beaconing"), c, QRect(528, 296, 92, 13));
    Memo6 = NewMemo(c, QRect(528, 312, 257, 33));
    Label9 = new QtLabel(QStringLiteral("Sent Data"), c, QRect(528, 352, 48, 13));
    Memo5 = NewMemo(c, QRect(528, 368, 257, 33));
    Label10 = new QtLabel(QStringLiteral("Data to send"), c, QRect(528, 408, 61, 13));
    Memo4 = NewMemo(c, QRect(528, 424, 257, 81));

    // Beside "Data to send": how much of it has yet to go out.
    Waiting = new QLabel(c);
    // Ends at 600 + 185 = 785, the right edge of the box below it (528 + 257), and the right
    // alignment keeps the text against that edge.
    Waiting->setGeometry(600, 408, 185, 13);
    Waiting->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Text beyond a box's edge is reached by its scroll bar; the echo boxes only show.
    for (QtTextBox* box : {Memo4, Memo5, Memo6})
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    for (QtTextBox* box : {Memo1, Memo2}) box->setReadOnly(true);

    Button1 = NewButton(c, FromBytes(form::kTxOn), QRect(528, 512, 75, 25));
    Button3 = NewButton(c, FromBytes(form::kCwId), QRect(600, 512, 75, 25));
    Button9 = NewButton(c, FromBytes(form::kTuneUp), QRect(672, 512, 89, 25));

    // Below the raster, in red, for an operator coming back to the station.
    Label13 = new QtLabel(QString(), c, QRect(form::kNoticeLeft, 538, 512, 13));
    // A copy of the label's palette is changed and set back, so only this label turns red.
    QPalette notice = Label13->palette();
    notice.setColor(QPalette::WindowText, QColor(200, 0, 0));
    Label13->setPalette(notice);
    Label13->setToolTip(QStringLiteral("File / Notices lists every notice since the start"));
    Label14 = new QtLabel(QString(), c, QRect(form::kPttReadoutLeft, 538, 257, 13));
}

// Makes two panels side by side: Panel5 covers x from 8 to 240 and Panel1 starts at 248. Both are
// direct children of the client area, so BuildLayout finds them and keeps them over the raster.
// One pair of buttons, OK and Cancel on Panel1, serves both.
void TForm1::BuildSetupPanel(const FormDependencies& deps) {
    // Over the raster, hidden until the SetUp menu opens it.
    Panel1 = new QtPanel(client_, QRect(248, 120, 169, 217));
    Label1 = new QtLabel(QStringLiteral("SETUP OPTIONS"), Panel1, QRect(16, 8, 87, 13));
    QPalette caption = Label1->palette();
    caption.setColor(QPalette::Window, palette().color(QPalette::Active, QPalette::Highlight));
    caption.setColor(QPalette::WindowText, Qt::white);
    Label1->setPalette(caption);
    // A label does not fill its background by default; without this the highlight colour would not
    // show and the white text would stand on the panel's own colour.
    Label1->setAutoFillBackground(true);
    Label2 = new QtLabel(QStringLiteral("Enter Callsign"), Panel1, QRect(16, 32, 64, 13));
    Memo3 = NewMemo(Panel1, QRect(32, 56, 81, 17));
    RadioGroup1 = new QtRadioGroup(Panel1, QRect(40, 88, 73, 89), QStringLiteral("PTT Function"),
                                   Items(form::kPttItems), form::kPttStartItem);
    BitBtn1 = NewButton(Panel1, QStringLiteral("OK"), QRect(16, 184, 65, 25));
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    BitBtn2 = NewButton(Panel1, QStringLiteral("Cancel"), QRect(96, 184, 65, 25));
    BitBtn2->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    // OK and Cancel are the panel's default and cancel buttons: Enter and Esc press them.
    Panel1->SetDefaultButtons(BitBtn1, BitBtn2);
    Panel1->hide();
    Panel1->raise();

    // Beside it, shown and closed with it: the devices, the way of keying, the watchdog.
    SoundDeviceLister devices = deps.listSoundDevices;
    // A lister given by the caller takes precedence; the program's own function serves only when
    // none was given. The same goes for the rig models below.
    if (!devices) devices = ListSoundDevices;
    RigModelLister models = deps.listRigModels;
    if (!models) models = ListRigModels;
    Panel5 = new StationPanel(client_, QRect(8, 120, 233, 310), devices, models);
    Panel5->SetDefaultButtons(BitBtn1, BitBtn2);
    Panel5->hide();
}

// Registers each widget lying directly on the client area, so it must run after both builders; a
// control added later would not be scaled. Widgets inside a panel are left out, as they move with
// the panel.
void TForm1::BuildLayout() {
    // The client area is the form at its own size, and no smaller.
    layout_ = new ScalingLayout(client_, Image3, Image2, QSize(kClientWidth, kClientHeight));
    using A = ScalingLayout::Anchor;
    // Each control goes with the picture it stands by: what lies right of the waterfall's
    // end goes with the waterfall, the column beside the raster with the raster.
    const int waterfallRight = Image3->geometry().right();
    const int rasterTop = Image2->y();
    // QRect::right() is x + width - 1, the last column inside the picture, not the first one
    // beyond it.
    const int rasterRight = Image2->geometry().right();
    // The first match wins, so the widgets named outright come before the tests by position.
    // TrackBar3 at y 72 is above the raster's top at 104 and can go with the waterfall; Panel2 at
    // y 104 is not, and can only go with the raster. What matches nothing, Image3 among them,
    // stays Fixed.
    for (QWidget* w : client_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        A anchor = A::Fixed;
        if (w == Image2 || w == Panel1 || w == Panel5)
            anchor = A::OverRaster;
        else if (w == Label3 || w == Label5)
            anchor = A::AlongWaterfall;
        else if (w == Label13)
            anchor = A::UnderRaster;
        else if (w != Image3 && w->y() < rasterTop && w->x() > waterfallRight)
            anchor = A::BesideWaterfall;
        else if (w != Image3 && w->x() >= rasterRight)
            anchor = A::BesideRaster;
        layout_->Add(w, anchor);
    }
    // The station is given this wrapper in place of Label5 itself, so it has to exist before
    // BuildStation.
    upperLabel_ = std::make_unique<ZoomedLabel>(Label5, layout_);
}

void TForm1::BuildMenus() {
    QMenuBar* bar = menuBar();
    File1 = bar->addMenu(QStringLiteral("File"));
    SaveRaster1 = File1->addAction(QStringLiteral("Save raster"));
    RecordAudio1 = File1->addAction(QStringLiteral("Record audio"));
    RecordAudio1->setCheckable(true);
    ShowNotices = File1->addAction(QStringLiteral("Notices"));
    Exit1 = File1->addAction(QStringLiteral("Exit"));
    // Wrapped because the station takes this menu item as one of its controls; WireEvents reaches
    // the plain action through action().
    SetUp1 = std::make_unique<QtMenuItem>(bar->addAction(QStringLiteral("SetUp")));
    Help1 = bar->addMenu(QStringLiteral("Help"));
    HelpEnglish1 = Help1->addAction(QStringLiteral("Help (English)"));
    HelpDutch1 = Help1->addAction(QStringLiteral("Help (Dutch)"));
    About2 = bar->addAction(QStringLiteral("About"));
}

// Serves both ends of a recording: the operator's own stop and one that Timer1 notices. An empty
// reason means a normal end, whose message goes after 10 seconds.
void TForm1::ShowRecordingEnd() {
    const std::string& cut = station_->RecordingCutShort();
    if (cut.empty())
        statusBar()->showMessage(QStringLiteral("Recording ended"), 10000);
    else  // kept until something else is said: the recording is not what it was meant to be
        statusBar()->showMessage(QStringLiteral("Recording cut short: ") +
                                 QString::fromStdString(cut));
}

// With a factory from the caller all timers come from it, the refill and the pump included.
// Without one, those two become wake timers tied to the output and the input, and the others plain
// QtTimers.
void TForm1::BuildTimers(const TimerFactory& makeTimer, SoundInput* input, SoundOutput* output) {
    TimerFactory make = makeTimer;
    if (!make)
        make = [](int ms, bool enabled, std::function<void()> handler) {
            return std::make_unique<QtTimer>(ms, enabled, std::move(handler));
        };
    // The handlers look the station up when they fire: it is built after its timers.
    Timer1 = make(form::kTimer1.intervalMs, form::kTimer1.enabled, [this, ticks = 0]() mutable {
        // Also false once the destructor has reset the station.
        if (!station_) return;
        // Taken before the tick so that a change shows a new block was handled. The tick counter
        // goes up only on ticks without one, since the || stops at the first true test; the tenth
        // such tick repaints the strip anyway.
        const uint32_t before = station_->BlocksProcessed();
        station_->Timer1Timer();
        // The marks move with the pictures, which move only with a new block; a slower
        // repaint catches whatever else may have changed them.
        if (station_->BlocksProcessed() != before || ++ticks % 10 == 0) TimeMarks->update();
        // A recording the station ended (a failed write, a speed setting) is said here,
        // or the status bar would go on saying it records.
        if (RecordAudio1 != nullptr && RecordAudio1->isChecked() && !station_->Recording()) {
            // Changing the check from code does not emit triggered, so the menu's own handler does
            // not run as well. With the check off, the next tick does not report the same end
            // again.
            RecordAudio1->setChecked(false);
            ShowRecordingEnd();
        }
    });
    const auto refill = [this] {
        if (station_) station_->Timer2Timer();
    };
    const auto pump = [this] {
        if (station_) station_->Timer3Timer();
    };
    // The refill wakes as the output takes each block and the pump as each captured block
    // comes in, rather than 100 and 500 times a second.
    if (makeTimer) {
        Timer2 = make(form::kTimer2.intervalMs, form::kTimer2.enabled, refill);
        Timer3 = make(form::kTimer3.intervalMs, form::kTimer3.enabled, pump);
    } else {
        Timer2 = std::make_unique<QtWakeTimer>(form::kTimer2.intervalMs, form::kTimer2.enabled,
                                               refill, output);
        Timer3 = std::make_unique<QtWakeTimer>(form::kTimer3.intervalMs, form::kTimer3.enabled,
                                               pump, input);
    }
    Timer4 = make(form::kTimer4.intervalMs, form::kTimer4.enabled, [this] {
        if (station_) station_->Timer4Timer();
    });
    Timer5 = make(form::kTimer5.intervalMs, form::kTimer5.enabled, [this] {
        if (station_) station_->Timer5Timer();
    });
    // Once a second. NoticeWindow is made only in BuildStation, hence the null test, and it is
    // refreshed only while it is open.
    ClockTimer = make(1000, true, [this] {
        if (station_) ShowTime();
        if (NoticeWindow != nullptr && NoticeWindow->isVisible()) NoticeWindow->Refresh();
    });
}

// The input, the output and the serial port must be given, or it throws before anything is built.
// For messages, help, the raster writer and the recorder the form makes its own when none is
// given. The rig and the clock are passed on as they came.
void TForm1::BuildStation(const FormDependencies& deps) {
    if (deps.input == nullptr || deps.output == nullptr || deps.serial == nullptr)
        throw std::invalid_argument(
            "the window needs a sound input, a sound output and a serial port");
    // Plain pointers: the form and its widgets keep ownership, so the controls must outlive the
    // station.
    FormControls c;
    c.Button1 = Button1;
    c.Button2 = Button2;
    c.Button3 = Button3;
    c.Button9 = Button9;
    c.Panel1 = Panel1;
    c.Panel2 = Panel2;
    c.Panel3 = Panel3;
    c.Panel4 = Panel4;
    c.Label5 = upperLabel_.get();
    c.Label7 = Label7;
    c.Label3 = Label3;
    c.Label13 = Label13;
    c.Label14 = Label14;
    c.Memo1 = Memo1;
    c.Memo2 = Memo2;
    c.Memo3 = Memo3;
    c.Memo4 = Memo4;
    c.Memo5 = Memo5;
    c.Memo6 = Memo6;
    c.RadioGroup1 = RadioGroup1;
    c.RadioGroup2 = RadioGroup2;
    c.RadioGroup3 = RadioGroup3;
    c.TrackBar1 = TrackBar1;
    c.TrackBar3 = TrackBar3;
    c.SetUp1 = SetUp1.get();
    c.Image2 = Image2;
    c.Image3 = Image3;
    c.Timer1 = Timer1.get();
    c.Timer2 = Timer2.get();
    c.Timer3 = Timer3.get();
    c.Timer4 = Timer4.get();
    c.Timer5 = Timer5.get();

    StationDevices d;
    d.Input = deps.input;
    d.Output = deps.output;
    d.Serial = deps.serial;
    d.Rig = deps.rig;
    d.Messages = deps.messages;
    // The form's own device is kept in a member, not a local, because the station goes on using it
    // after this function returns. The three others below follow the same pattern.
    if (d.Messages == nullptr) {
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
    station_ = std::make_unique<Station>(c, d);
    // The two pictures belong to the station, so the views can be given them only once it is
    // built.
    Image3->SetBitmap(&station_->WaterfallImage());
    Image2->SetBitmap(&station_->RasterImage());
    NoticeWindow = new NoticeHistory(station_->Notices(), this);
    onClosing_ = deps.onClosing;
}

// The handlers capture the bare station pointer. That holds because station_ is set once, before
// this, and let go only in the destructor; replacing the station while the window lives would
// leave them all pointing at the old one.
void TForm1::WireEvents() {
    Station* s = station_.get();
    connect(Button1, &QPushButton::clicked, this, [s] { s->Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [s] { s->Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [s] { s->Button3Click(); });
    connect(Button9, &QPushButton::clicked, this, [s] { s->Button9Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this, s] {
        // Panel5 is read first, and if that fails the callsign is not checked at all. Only when
        // both pass is the panel hidden and the choice handed on.
        SetupChoice choice;
        // Either panel says what is wrong, and both stay.
        if (!Panel5->Read(choice) || !s->SetupCallsignOk()) return;
        Panel5->hide();
        s->SetupOk(choice);
    });
    // The fields of Panel5 are not read, so what was changed in them is dropped.
    connect(BitBtn2, &QPushButton::clicked, this, [this, s] {
        Panel5->hide();
        s->BitBtn2Click();
    });
    // Two callbacks: the first tries the keying as written in the panel, the second gives the
    // reason to show. During a transmission that reason is a fixed text instead of the station's
    // PTT error.
    Panel5->SetPttTester(
        [s](const std::string& written, bool on) { return s->TestPtt(written, on); },
        [s] {
            return s->State().Transmit.TxActive ? std::string("not while transmitting")
                                                : s->PttError();
        });
    RadioGroup3->OnClick([s] { s->RadioGroup3Click(); });
    RadioGroup2->OnClick([s] { s->RadioGroup2Click(); });
    // The signal toggled also comes when code changes the box, which is why StartOnFirstActivation
    // blocks signals when it shows the kept choice. The focus goes back to the box with the data
    // to send, so that typing can go on.
    connect(Enhanced, &QCheckBox::toggled, this, [this, s](bool on) {
        s->SetEnhancedRaster(on);
        Memo4->SetFocus();
    });
    TrackBar1->OnChange([s] { s->TrackBar1Change(); });
    TrackBar3->OnChange([s] { s->TrackBar3Change(); });
    Image3->OnMouseMove([s](int x) { s->Image3MouseMove(x); });
    Image3->OnMouseUp([s](int x) { s->Image3MouseUp(x); });
    // The cast holds because the constructor makes client_ a FormBackground; another kind of
    // widget there would break it.
    static_cast<FormBackground*>(client_)->OnMouseMove([s] { s->FormMouseMove(); });
    Memo4->SetKeyFilter([s](char& key) { s->Memo4KeyPress(key); });
    connect(Memo4, &QPlainTextEdit::textChanged, this, [this] { ShowWaiting(); });
    // Sets the label for the text already in the box, as textChanged comes only with the next
    // change.
    ShowWaiting();
    Memo6->SetKeyFilter([s](char& key) { s->Memo6KeyPress(key); });

    connect(SaveRaster1, &QAction::triggered, this, [this, s] {
        const std::string path = s->SaveRaster();
        statusBar()->showMessage(QStringLiteral("Raster saved as ") + QString::fromStdString(path),
                                 10000);
    });
    // The argument is the check's new state, already switched by the click. When StartRecording
    // gives an empty path, nothing was started, so the check is taken off again and no message is
    // shown.
    connect(RecordAudio1, &QAction::triggered, this, [this, s](bool on) {
        if (!on) {
            s->StopRecording();
            ShowRecordingEnd();
            return;
        }
        const std::string path = s->StartRecording();
        RecordAudio1->setChecked(!path.empty());
        if (!path.empty())
            statusBar()->showMessage(QStringLiteral("Recording to ") +
                                     QString::fromStdString(path));
    });
    // A speed setting ends a recording: the menu follows.
    connect(File1, &QMenu::aboutToShow, this,
            [this, s] { RecordAudio1->setChecked(s->Recording()); });
    connect(ShowNotices, &QAction::triggered, this, [this] {
        // Refreshed before it is shown, because the clock timer passes over a hidden window and
        // the list may be behind.
        NoticeWindow->Refresh();
        NoticeWindow->show();
        NoticeWindow->raise();
    });
    connect(Exit1, &QAction::triggered, this, [this] { close(); });
    connect(SetUp1->action(), &QAction::triggered, this, [this, s] {
        // The station's handler runs first; then Panel5 opens filled with the setup in force at
        // that moment.
        s->SetUp1Click();
        Panel5->Open(s->CurrentSetup());
    });
    connect(HelpDutch1, &QAction::triggered, this, [s] { s->HelpDutch1Click(); });
    connect(HelpEnglish1, &QAction::triggered, this, [s] { s->HelpEnglish1Click(); });
    connect(About2, &QAction::triggered, this, [s] { s->About2Click(); });
}

// Gathers the widgets into one list and links each to the next. Radio buttons go in one by one,
// not as a group. A new control has to be put in this list to get a fixed place in the chain.
void TForm1::SetTabOrder() {
    std::vector<QWidget*> order{Button1, Button3, Button9, Memo4};
    for (int i = 0; i < RadioGroup1->count(); ++i) order.push_back(RadioGroup1->item(i));
    order.insert(order.end(), std::initializer_list<QWidget*>{
                                  Panel5->inputDevice, Panel5->outputDevice, Panel5->pttKind,
                                  Panel5->serialDevice, Panel5->rigctldHost, Panel5->rigctldPort,
                                  Panel5->rigModel, Panel5->rigDevice, Panel5->rigBaud,
                                  Panel5->watchdog, Panel5->rasterLog, Panel5->testPtt});
    order.insert(order.end(), {BitBtn1, BitBtn2, Memo3, TrackBar1, Memo5, TrackBar3});
    for (int i = 0; i < RadioGroup3->count(); ++i) order.push_back(RadioGroup3->item(i));
    order.insert(order.end(), {Memo1, Memo2, Memo6, Button2});
    for (int i = 0; i < RadioGroup2->count(); ++i) order.push_back(RadioGroup2->item(i));
    order.push_back(Enhanced);
    // Starts at 1 because each call links a pair: the widgets 0, 1 and 2 need the calls (0, 1) and
    // (1, 2).
    for (size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

// Only looks at the activation and passes each event on, so the window's normal handling is
// unchanged.
bool TForm1::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) StartOnFirstActivation();
    return QMainWindow::event(e);
}

void TForm1::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // Not every platform or window manager activates a window it shows: being shown is
    // enough to start.
    StartOnFirstActivation();
}

// Reached from both the show and the activation event, often one right after the other. The flag
// makes the second call return while the first start is still queued, and Activated() stops the
// later ones. It uses station_ unchecked, so it must not run before BuildStation.
void TForm1::StartOnFirstActivation() {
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
            // With signals blocked, the toggled handler does not run: the setting is not sent back
            // to the station and the focus stays where it is. The block ends with this scope.
            Enhanced->setChecked(station_->State().Receive.Enhanced);
        }
    });
}

// Runs at each change of Memo4. An empty box gives an empty label, one character "waiting to send:
// 1 character", and "AB", a line break and "C" count as 4 characters.
void TForm1::ShowWaiting() {
    // A line break goes out as one character.
    const int n = static_cast<int>(Memo4->toPlainText().size());
    Waiting->setText(
        n == 0 ? QString()
               : QStringLiteral("waiting to send: %1 character%2").arg(n).arg(n == 1 ? "" : "s"));
}

// Takes the time from the station, not from the system directly, so the display follows the clock
// the station was given. Whole days are taken off first: 93784 seconds are one day and 7384
// seconds, shown as 02:03:04 UTC.
void TForm1::ShowTime() {
    const UtcTime now = station_->Now();
    const auto day = std::chrono::floor<std::chrono::days>(now);
    const std::chrono::hh_mm_ss<std::chrono::seconds> t(
        std::chrono::floor<std::chrono::seconds>(now - day));
    UtcClock->setText(
        QStringLiteral("%1:%2:%3 UTC")
            .arg(t.hours().count(), 2, 10, QLatin1Char('0'))
            .arg(t.minutes().count(), 2, 10, QLatin1Char('0'))
            .arg(static_cast<long long>(t.seconds().count()), 2, 10, QLatin1Char('0')));
}

// The station is shut down while the window is still whole; the destructor's later call then does
// nothing.
void TForm1::closeEvent(QCloseEvent* e) {
    ShutdownOnce();
    e->accept();
}

// The count goes up before anything is called, so a close that comes back in from onClosing_
// returns at once. The caller's hook runs before the station shuts down, and a non-zero count also
// keeps a queued start from activating the station afterwards.
void TForm1::ShutdownOnce() {
    if (shutdowns_ > 0 || !station_) return;
    ++shutdowns_;
    if (onClosing_) onClosing_();
    station_->Shutdown();
}

}  // namespace sky
