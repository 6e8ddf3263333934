// The live host's window: the panel, the scope and the spectrum of what it
// plays, a status line; the computer keyboard plays notes while it has the
// focus.
#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <map>
#include <vector>

#include "live/computer_keys.h"

class QLabel;

namespace corvane::live {

class LiveHost;
class PanelView;
class ScopeView;
class SpectrumView;

class LiveWindow final : public QWidget {
  public:
    static constexpr int kRefreshMs = 33;  // about 30 pictures a second
    // How often the window looks for a JACK server that went away.
    static constexpr int kReconnectMs = 500;

    LiveWindow(LiveHost& host, int scale);

    // SIGHUP, SIGINT and SIGTERM close the window as its close button does.
    static void closeOnSignals();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void refresh();
    void playOnTimer();
    void floodShapes();
    QString statusText() const;
    QString audioText() const;   // the status line's sound system
    QString streamText() const;  // the sound system and its rate

    LiveHost& host_;
    PanelView* panel_;
    ScopeView* scope_;
    SpectrumView* spectrum_;
    QLabel* status_;
    QTimer refreshTimer_;
    QTimer audioTimer_;  // plays the engine when there is no stream
    QTimer floodTimer_;
    QTimer reconnectTimer_;
    QElapsedTimer audioClock_;
    int64_t framesPlayed_ = 0;
    int64_t droppedShown_ = 0;  // the MIDI messages dropped as last reported
    std::vector<float> timerOutput_;
    std::vector<float> recent_;
    ComputerKeys keys_;
    std::map<int, int> keyNotes_;  // the note each held key plays
    int floodCount_ = 0;
    QString reportedAudio_;
};

}  // namespace corvane::live
