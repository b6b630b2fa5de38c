// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window: lays out every control, wires each event to its handler in the
// station, and owns the station. Nothing here decides anything about the radio.
#include <QMainWindow>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/AudioRecorder.h"
#include "platform/Controls.h"
#include "platform/DatagramSocket.h"
#include "platform/PttDevice.h"
#include "platform/RasterWriter.h"
#include "platform/RigReader.h"
#include "platform/SoundDevice.h"
#include "platform/WallClock.h"
#include "platform/qt/QtButton.h"
#include "platform/qt/QtImageView.h"
#include "platform/qt/QtLabel.h"
#include "platform/qt/QtMenuItem.h"
#include "platform/qt/QtPanel.h"
#include "platform/qt/QtRadioGroup.h"
#include "platform/qt/QtTextBox.h"
#include "platform/qt/QtTrackBar.h"
#include "station/AircraftPicture.h"
#include "station/AircraftWatch.h"
#include "station/PeerLink.h"
#include "ui/StationPanel.h"
#include "ui/TimeStrip.h"

class QAction;
class QCheckBox;
class QLabel;
class QMenu;

namespace sky {

class AircraftPanel;
class DopplerMarker;
class FormTimers;
class ScalingLayout;
class NoticeHistory;
class OperateMenu;
class Station;
class TranscriptPane;

// Builds one of the window's timers: interval (ms), enabled at creation, tick handler.
using TimerFactory =
    std::function<std::unique_ptr<Timer>(int intervalMs, bool enabled, std::function<void()>)>;

// What the window needs from outside. The devices are required; the rest have defaults.
struct FormDependencies {
    SoundInput* input = nullptr;
    SoundOutput* output = nullptr;
    PttDevice* serial = nullptr;           // PTT by a serial port
    PttDevice* rig = nullptr;              // PTT through Hamlib; nullptr: no rig control
    RigReader* rigReader = nullptr;        // the rig's dial through CAT; nullptr: not read
    MessageSink* messages = nullptr;       // nullptr: message boxes
    HelpViewer* help = nullptr;            // nullptr: the desktop's web page viewer
    std::string configDirectory;           // "" = working directory
    TimerFactory makeTimer;                // empty: QTimers
    SoundDeviceLister listSoundDevices;    // empty: the devices PortAudio and the server know
    RigModelLister listRigModels;          // empty: Hamlib's rigs
    const WallClock* wallClock = nullptr;  // UTC; nullptr: the system's clock
    RasterWriter* rasterWriter = nullptr;  // the raster log; nullptr: PNG files on a thread
    AudioRecorder* recorder = nullptr;     // recordings; nullptr: WAV files on a thread
    DatagramSocket* datagrams = nullptr;   // the UDP messages; nullptr: a UDP socket
    // Opens the ADS-B feed the settings name; empty: the POSIX feeds (TCP, HTTP, file).
    AircraftFeedOpener openAircraftFeed = nullptr;
    // Called once, as the window begins to shut the station down (the program arms its
    // exit deadline here); empty: nothing.
    std::function<void()> onClosing;
};

// The client area below the menu bar at the window's own size, its smallest; a larger
// window zooms the pictures.
constexpr int kClientWidth = 800;
constexpr int kClientHeight = 552;
// The transcript pane under the client area: six lines of text.
constexpr int kTranscriptHeight = 96;

class MainWindow : public QMainWindow {
public:
    explicit MainWindow(const FormDependencies& deps, QWidget* parent = nullptr);
    ~MainWindow() override;

    Station& station() { return *station_; }
    QWidget* client() const { return client_; }
    // Times the station was shut down (closing by any route shuts it down once).
    int shutdowns() const { return shutdowns_; }

    // Controls, by their names on the form.
    QtLabel *LowerEdgeLabel, *UpperEdgeLabel, *SensitivityCaption, *ThresholdCaption,
        *BeaconBoxCaption, *SentBoxCaption, *SendBoxCaption;
    QtImageView *WaterfallView, *RasterView;
    QtTrackBar *SensitivitySlider, *ThresholdSlider;
    QtTextBox *SensitivityEcho, *ThresholdEcho, *CallsignBox, *SendBox, *SentBox, *BeaconBox;
    QtPanel *SetupPanel, *HoverReadout, *TxSign, *BeaconSign;
    QtLabel *HoverCaption, *HoverValue, *HoverUnit;  // in HoverReadout
    QtLabel *SetupTitle, *CallsignCaption;           // in SetupPanel
    QtLabel* NoticeLine;                             // notice under the raster
    QtLabel* PttReadout;                             // the PTT method, while transmitting
    StationPanel* StationPage;                       // the setup panel's station page
    QtRadioGroup *PttPortGroup, *WindowWidthGroup, *SpeedGroup;
    QtButton *TransmitButton, *BeaconButton, *IdentButton, *TuneButton, *SetupOkButton,
        *SetupCancelButton;

    QMenu *FileMenu, *HelpMenu;
    QAction *SaveRasterAction, *RecordAudioAction, *ExitAction, *HelpDutchAction,
        *HelpEnglishAction, *AboutAction;
    QAction* ShowNotices = nullptr;         // File / "Notices": the notice history
    NoticeHistory* NoticeWindow = nullptr;  // opened by it
    QLabel* UtcClock;                       // in the status bar
    QLabel* RigFrequency;                   // in the status bar: the rig's dial, through CAT
    QLabel* PointedRf;                      // in the status bar: the RF under the pointer
    QLabel* Waiting;                        // how much of the send box has yet to go out
    QCheckBox* Enhanced;                    // the raster's enhanced reading
    TimeStrip* TimeMarks;                   // left of the pictures
    std::unique_ptr<QtMenuItem> SetupItem;

    // The form's timers (station/FormTimers.h), owned by the window.
    Timer *AnalysisTimer = nullptr, *RefillTimer = nullptr, *CaptureTimer = nullptr,
          *IdentLockTimer = nullptr, *WatchdogTimer = nullptr, *SkedTimer = nullptr;
    std::unique_ptr<Timer> ClockTimer;      // the UTC clock, each second
    OperateMenu* Operate = nullptr;         // sked timer, macros, contact log
    TranscriptPane* Transcript = nullptr;   // under the form, hidden by Operate / Transcript
    int AlertsShown = 0;                    // watched calls said in the status bar since the start
    AircraftPanel* AircraftDock = nullptr;  // the next crossings; Operate / Aircraft
    DopplerMarker* AircraftMarker = nullptr;  // over the waterfall: the aircraft in the path
    int AircraftNotices = 0;  // crossing notices said in the status bar since the start
    int AircraftBells = 0;    // and how many of them sounded

    // Draws the aircraft: the panel, the crossings on the time strip, the marker of the one
    // in the path, and a new notice said (and sounded). The analysis tick draws the
    // station's picture; any other may be drawn the same way.
    void ShowAircraft(const AircraftPicture& picture);
    // A crossing notice also sounds: the station keeps the choice (the setup panel's, in
    // SKYPRINT.INI).
    void SetAircraftSound(bool on);
    bool AircraftSound() const;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void BuildSetupPanel(const FormDependencies& deps);
    void BuildLayout();
    void BuildMenus();
    void BuildTimers(const TimerFactory& makeTimer, SoundInput* input, SoundOutput* output);
    // The analysis tick with what the window does around it: the time marks and the end of
    // a recording follow.
    std::function<void()> AroundAnalysis(std::function<void()> tick);
    void BuildStation(const FormDependencies& deps);
    void WireEvents();
    void SetTabOrder();
    void StartOnFirstActivation();
    void ShowTime();
    void ShowWaiting();
    // The rig's dial in the status bar, when what CAT reads of it changed.
    void ShowRigFrequency();
    void ShowPointedRf(int x);
    // The status bar after a recording: ended, or cut short and why.
    void ShowRecordingEnd();
    void ShutdownOnce();
    // The transcript's new lines shown, and each watched call read said (and sounded).
    void FollowTranscript();
    void ShowTranscriptPane(bool shown);
    // The calls a logger asked to be coloured, coloured in the transcript pane.
    void ShowPeerHighlights();
    void BuildAircraft();
    // Shows or hides the aircraft panel, the window growing or shrinking by it.
    void ShowAircraftPanel(bool shown);

    QWidget* client_ = nullptr;
    ScalingLayout* layout_ = nullptr;
    std::unique_ptr<Label> upperLabel_;  // UpperEdgeLabel as the station moves it
    std::unique_ptr<MessageSink> ownMessages_;
    std::unique_ptr<HelpViewer> ownHelp_;
    std::unique_ptr<RasterWriter> ownWriter_;  // before the station, which writes to it
    std::unique_ptr<AudioRecorder> ownRecorder_;
    std::unique_ptr<DatagramSocket> ownDatagrams_;
    std::unique_ptr<FormTimers> timers_;  // before the station, which holds them
    std::function<void()> onClosing_;
    bool activationQueued_ = false;
    DialState shownDialState_ = DialState::Off;  // what RigFrequency shows
    double shownDialHz_ = 0.0;
    float shownToneHz_ = 0.0f;
    std::string shownDialMode_;
    int shutdowns_ = 0;
    std::vector<PeerHighlight> highlightsShown_;
    // Until the operator shows or hides the panel it follows whether there is a feed.
    bool aircraftPanelChosen_ = false;
    uint32_t aircraftNoticeSeen_ = 0;
    std::unique_ptr<Station> station_;  // last: goes first, before all it points to
};

}  // namespace sky
