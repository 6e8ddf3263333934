// The window's parts, its timers and the computer keyboard.
#include "live/live_window.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>
#include <csignal>

#include "live/live_host.h"
#include "live/panel_view.h"
#include "live/scope_view.h"
#include "live/frequency_view.h"
#include "live/test_hooks.h"

namespace corvane::live {
namespace {

// The MIDI messages that found no room on their way to the audio thread.
QString droppedText(int64_t dropped) {
    return dropped > 0 ? QString(" | dropped %1").arg(dropped) : QString();
}

// At 48000 Hz this is about 171 ms of sound. It has to stay within LiveEngine::kTapLength, which
// is as far back as the engine can look.
constexpr std::size_t kRecentSamples = 8192;  // a power of two, for the spectrum
constexpr int kTimerAudioMs = 10;
constexpr int64_t kMaxTimerFrames = 8192;     // after a stall, the timer catches up no further
constexpr int kSpacing = 8;                   // pixels between the window's parts
// The full raise of 1.0 is two octaves, or 24 semitones, so one step adds 1/24.
constexpr float kWheelStepsPerRaise = 24.0f;  // a semitone a notch
constexpr uint8_t kNoteOn = 0x90;
constexpr uint8_t kNoteOff = 0x80;
constexpr uint8_t kVelocity = 100;
constexpr int kFloodTextsPerTick = 200;
constexpr const char* kNoteNames[] = {"C",  "C#", "D",  "D#", "E",  "F",
                                      "F#", "G",  "G#", "A",  "A#", "B"};

// Two waves that differ, for the flood of pin texts.
std::string floodText(int number) {
    std::string text;
    for (int pair = 0; pair < 31; ++pair) {
        // One pair of the 31 is raised to 3 and its place moves with the number: 0 raises pair 0,
        // 1 raises pair 1, and 31 is back at pair 0. Two consecutive texts therefore always
        // differ.
        const int level = pair == number % 31 ? 3 : 0;
        text += "(" + std::to_string(pair) + ".0," + std::to_string(level) + ".0)";
    }
    return text;
}

QString noteName(double frequency) {
    // Written as a negation so that NaN is turned away along with zero and negative values, for
    // which the logarithm gives no usable note.
    if (!(frequency > 0.0)) {
        return "-";
    }
    // Rounds to the nearest MIDI note, where 69 is 440 Hz. For 261.6 Hz the sum is about 60, so
    // the octave is 60 / 12 - 1 = 4 and the name index 0, giving "C4".
    const int note = static_cast<int>(std::lround(69.0 + 12.0 * std::log2(frequency / 440.0)));
    const int octave = note / 12 - 1;
    return QString("%1%2").arg(kNoteNames[((note % 12) + 12) % 12]).arg(octave);
}

// A signal handler may do very little, so it just sets this flag. refresh() polls it and closes
// the window from the user-interface thread.
volatile std::sig_atomic_t closeAsked = 0;

extern "C" void askToClose(int) {
    closeAsked = 1;
}

}  // namespace

void LiveWindow::closeOnSignals() {
    std::signal(SIGHUP, askToClose);
    std::signal(SIGINT, askToClose);
    std::signal(SIGTERM, askToClose);
}

LiveWindow::LiveWindow(LiveHost& host, int scale)
    : host_(host),
      panel_(new PanelView(host.editor(), scale)),
      scope_(new ScopeView()),
      spectrum_(new SpectrumView()),
      status_(new QLabel()) {
    setWindowTitle("corvane-host live");
    auto* views = new QVBoxLayout();
    views->setSpacing(kSpacing);
    views->addWidget(scope_);
    views->addWidget(spectrum_);
    auto* row = new QHBoxLayout();
    row->setSpacing(kSpacing);
    row->addWidget(panel_, 0, Qt::AlignTop);
    row->addLayout(views, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kSpacing, kSpacing, kSpacing, kSpacing);
    layout->addLayout(row, 1);
    layout->addWidget(status_);
    // Without keyboard focus the window would get no key events, and the computer keyboard could
    // not play notes.
    setFocusPolicy(Qt::StrongFocus);

    scope_->setWheelListener([this](int steps) {
        LiveEngine& engine = host_.engine();
        engine.setSyncRaise(engine.syncRaise() + steps / kWheelStepsPerRaise);
    });

    recent_.resize(kRecentSamples);
    connect(&refreshTimer_, &QTimer::timeout, this, &LiveWindow::refresh);
    refreshTimer_.start(kRefreshMs);
    // Without a stream nothing else calls render(), so a timer does it on this thread. The clock
    // starts here because playOnTimer() counts the frames owed from this moment.
    if (!host_.hasStream()) {
        audioClock_.start();
        connect(&audioTimer_, &QTimer::timeout, this, &LiveWindow::playOnTimer);
        audioTimer_.start(kTimerAudioMs);
    }
    if (host_.output() != nullptr && host_.output()->onJack()) {
        // Opening a client fails at once while no server of the name runs.
        connect(&reconnectTimer_, &QTimer::timeout, this, [this] { host_.reconnect(); });
        reconnectTimer_.start(kReconnectMs);
    }
    if (floodWanted()) {
        connect(&floodTimer_, &QTimer::timeout, this, &LiveWindow::floodShapes);
        // A zero interval fires whenever the event loop has nothing else waiting, so texts are
        // published as fast as the window can manage.
        floodTimer_.start(0);
    }
    refresh();
}

void LiveWindow::refresh() {
    // closeEvent() stops the timers and the stream, so this refresh must not go on to use them.
    if (closeAsked != 0) {
        close();
        return;
    }
    panel_->refreshIfAsked();
    // Comes before the engine is read below, since it may offer an audio object at another rate.
    host_.followRate();
    LiveEngine& engine = host_.engine();
    engine.shapes().collect();
    engine.copyRecent(recent_.data(), recent_.size());
    const double frequency = engine.meters().frequency.load(std::memory_order_relaxed);
    scope_->show(recent_, engine.sampleRate(), frequency);
    spectrum_->show(recent_, engine.sampleRate(), frequency);
    // The count is reported when it changes, not at every refresh; the stream's text below is
    // handled the same way.
    if (const int64_t dropped = engine.droppedMidi(); dropped != droppedShown_) {
        droppedShown_ = dropped;
        report("dropped " + std::to_string(dropped));
    }
    status_->setText(statusText());
    const QString audio = streamText();
    if (audio != reportedAudio_) {
        reportedAudio_ = audio;
        report("audio " + audio.toStdString());
    }
}

void LiveWindow::playOnTimer() {
    const double rate = host_.sampleRate();
    // Frames owed are computed from the total time elapsed, not from the timer's interval, so late
    // or uneven ticks don't add up to drift. At 48000 Hz, 10 ms after the start 480 frames are
    // due. A tick that comes too early finds nothing owed and returns.
    const auto due = static_cast<int64_t>(audioClock_.nsecsElapsed() * 1e-9 * rate);
    int64_t frames = std::min(due - framesPlayed_, kMaxTimerFrames);
    if (frames <= 0) {
        return;
    }
    timerOutput_.resize(static_cast<std::size_t>(frames));
    // The samples in timerOutput_ go to no device. Rendering keeps the engine running, so that its
    // meters and recent samples still feed the views.
    host_.engine().render(timerOutput_.data(), 1, static_cast<int32_t>(frames), false);
    // Forgets any backlog beyond kMaxTimerFrames. After a stall of one second at 48000 Hz, 48000
    // frames are due and 8192 are rendered; the count then jumps to 48000 - 8192 = 39808 instead
    // of 8192, so later ticks have at most that much old time to make up.
    framesPlayed_ = std::max(framesPlayed_ + frames, due - kMaxTimerFrames);
}

void LiveWindow::floodShapes() {
    for (int i = 0; i < kFloodTextsPerTick; ++i) {
        host_.sendShape(floodText(floodCount_++));
    }
}

QString LiveWindow::audioText() const {
    // Fetched anew on each call, because a reconnect replaces the output object and a kept pointer
    // would dangle.
    const AudioOutput* output = host_.output();
    if (output == nullptr) {
        return "no audio device (timer)";
    }
    const QString system = QString::fromStdString(output->systemName());
    if (output->systemStopped()) {
        return system + " server stopped";
    }
    // Until an audio object opened at the new rate plays, the stream is
    // silent rather than out of tune.
    if (output->rate() != static_cast<unsigned>(host_.sampleRate())) {
        return QString("%1 now runs at %2 Hz: silent").arg(system).arg(output->rate());
    }
    return QString("%1 %2").arg(system, QString::fromStdString(output->deviceName()));
}

QString LiveWindow::streamText() const {
    const AudioOutput* output = host_.output();
    return QString("%1 | %2 Hz")
        .arg(audioText())
        .arg(output != nullptr ? output->rate() : host_.sampleRate(), 0, 'f', 0);
}

QString LiveWindow::statusText() const {
    const EngineMeters& meters = host_.engine().meters();
    const AudioOutput* output = host_.output();
    // After the server stops, no callback updates the meters and sounding may stay true, so the
    // note name is hidden by this test instead.
    const bool stopped = output != nullptr && output->systemStopped();  // nothing sounds
    const double frequency = meters.frequency.load(std::memory_order_relaxed);
    // Each arg() fills the lowest placeholder left, so the calls must keep the order of the
    // numbers. %8 follows Hz directly because its text brings its own separator and is empty while
    // the octave is unshifted.
    return QString("%1 | %2 frames | DSP %3 % | dropouts %4 | MIDI %5 | %6 %7 Hz%8")
        .arg(streamText())
        .arg(output != nullptr ? static_cast<int32_t>(output->buffer()) : host_.bufferFrames())
        .arg(100.0 * meters.load.load(std::memory_order_relaxed), 0, 'f', 1)
        .arg(QString::number(meters.dropouts.load(std::memory_order_relaxed)) +
             droppedText(host_.engine().droppedMidi()))
        .arg(QString::fromStdString(host_.midi().description()))
        .arg(meters.sounding.load(std::memory_order_relaxed) && !stopped ? noteName(frequency)
                                                                          : "-")
        .arg(frequency, 0, 'f', 1)
        .arg(keys_.octaveShift() != 0 ? QString(" | keys octave %1").arg(keys_.octaveShift())
                                      : QString());
}

void LiveWindow::keyPressEvent(QKeyEvent* event) {
    // A held key repeats its press; without this test each repeat would send another note-on.
    if (event->isAutoRepeat()) {
        return;
    }
    if (keys_.shiftOctave(event->key())) {
        return;
    }
    if (const std::optional<int> note = keys_.noteOf(event->key())) {
        // Remembers which note this key started, for keyReleaseEvent(). If a key began note 60 and
        // the octave then moved up, looking the key up again would give 72, and note 60 would
        // never get its note-off.
        keyNotes_[event->key()] = *note;
        host_.engine().pushKeyboard({kNoteOn, static_cast<uint8_t>(*note), kVelocity});
        return;
    }
    QWidget::keyPressEvent(event);
}

void LiveWindow::keyReleaseEvent(QKeyEvent* event) {
    if (event->isAutoRepeat()) {
        return;
    }
    // The octave may have moved since the key went down.
    const auto held = keyNotes_.find(event->key());
    // A key that started no note, such as an octave key, isn't in the map and goes on to Qt's own
    // handling.
    if (held != keyNotes_.end()) {
        host_.engine().pushKeyboard({kNoteOff, static_cast<uint8_t>(held->second), 0});
        keyNotes_.erase(held);
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void LiveWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Deferred to the next turn of the event loop, so that the positions are read after the show
    // event has been dealt with.
    QTimer::singleShot(0, this, [this] {
        report("panel", QRect(panel_->mapToGlobal(QPoint(0, 0)), panel_->size()));
        report("scope", QRect(scope_->mapToGlobal(QPoint(0, 0)), scope_->size()));
        report("window", frameGeometry());
    });
}

void LiveWindow::closeEvent(QCloseEvent* event) {
    // The stream stops before anything it plays is closed.
    refreshTimer_.stop();
    // Both the audio and the reconnect timer must be still before the stream stops: one would go
    // on rendering, and the other could open and start a new stream after the stop.
    audioTimer_.stop();
    floodTimer_.stop();
    reconnectTimer_.stop();
    host_.stop();
    event->accept();
}

}  // namespace corvane::live
