#pragma once

#include "core/EchoRing.h"
#include "core/MpscQueue.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

/** The automation recorder: one lane of points per ranged parameter of the
    processor, shared by the audio thread (block start and playback), the
    parameters' callbacks (the user's moves on the message thread, the host's
    automation on its own threads), the recorder's 33 ms timer and the window.

    The lanes' point lists, host-clip flags and `listed`, and the undo stacks,
    are guarded by `lock`; everything else shared across threads is atomic.
    Every change of the lane model bumps `version`. */
class AutoRec : public juce::AudioProcessorParameter::Listener,
                public juce::Timer
{
public:
    /** One point; also the raw form of a lane in the saved state (16 bytes, no padding). */
    struct Pt
    {
        double pos = 0.0;    // beats from the song start
        float value = 0.0f;  // normalised
        float shape = 0.0f;  // code of the passage from this point to the next
    };

    /** The shapes the editor offers, and the codes it writes for them. */
    enum class Shape
    {
        single,
        smooth,
        hold
    };

    static constexpr float shapeCode (Shape s) noexcept
    {
        return s == Shape::smooth ? 3.0f : (s == Shape::hold ? 5.0f : 0.0f);
    }

    /** A parameter change made by the host; `pos` is stamped by the audio thread. */
    struct HostEv
    {
        int32_t lane = -1;
        float value = 0.0f;
        double pos = 0.0;
    };

    using EchoRing = tarven::EchoRing;

    struct Lane
    {
        juce::RangedAudioParameter* param = nullptr;  // owned by the parameter tree
        bool tracked = false;                         // recorded; the recorder listens to it
        std::vector<Pt> pts;                          // own points, sorted (lock)
        double head = -1.0;                           // reach of the current write pass; < 0: none
        bool inGesture = false;
        double touchEnd = 0.0;                        // end (ms) of the touch window of a move outside a gesture
        double flHead = -1.0;                         // reach of the current host-clip capture pass
        double flLastMs = 0.0;                        // last copy of a host event into this lane
        bool sending = false;                         // a gesture is open to forward values to a recording host
        float lastSent = -1.0f;
        std::vector<Pt> flPts;                        // points captured from the host's clip (lock)
        bool fl = false;                              // the host clip drives the lane (lock)
        double flQuiet = 0.0;                         // ms the clip's curve moved while the host sent nothing
        bool listed = false;                          // shown in the editor even without points (lock)
    };

    /** One shown lane, as `lanesData` copies it for the window. */
    struct LaneData
    {
        int32_t lane = -1;
        juce::String name;
        std::vector<Pt> pts;
        std::vector<Pt> flPts;
        bool fl = false;
        bool stepped = false;
    };

    /** A summary row of one lane; the window's passage list fills it. */
    struct Info
    {
        int32_t lane = -1;
        juce::String name;
        int32_t count = 0;
        bool writing = false;
        bool moving = false;
        bool recent = false;
    };

    /** Own points of every lane, in lane order. */
    using Snapshot = std::vector<std::vector<Pt>>;

    static constexpr size_t kMaxUndo = 40;

    /** The latest position a point may have, in beats: a song length no host reaches. */
    static constexpr double kLongestSong = 1048576.0;

    AutoRec (juce::AudioProcessor& processor, std::function<bool (const juce::String&)> laneFilter);
    ~AutoRec() override;

    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

    /** The timer's work: capture, host-clip check, forwarding, held lanes. Message thread. */
    void timerCallback() override;

    /** The curve of `pts` at `x` beats; `stepped` holds each value until the next point. */
    static float valueAtPts (const std::vector<Pt>& pts, bool stepped, double x) noexcept;

    /** The parameter's curve is evaluated stepped (discrete or boolean). */
    static bool isStepped (const juce::RangedAudioParameter& param) noexcept;

    /** Drops points whose position or value is not a finite number, sorts the
        rest by position (equal positions keep their order), clamps values to
        0..1 and positions to at most `kLongestSong`. */
    static void tidyPoints (std::vector<Pt>& pts);

    /** Play-head estimate in beats between two blocks. */
    double posNow() const noexcept;

    /** Audio thread, at the start of every block. The play head may be absent. */
    void beginBlock (juce::AudioPlayHead* playHead) noexcept;

    /** `beginBlock` with the position the play head gave for this block, for
        a processor that reads it once for everything (none: no play head or
        no answer). */
    void beginBlock (const juce::Optional<juce::AudioPlayHead::PositionInfo>& info) noexcept;

    /** Audio thread, right after `beginBlock`: writes the recorded curves into their parameters. */
    void playBack() noexcept;

    /** Writes the lane's current value at the estimated play-head position. Message thread. */
    void writeNow (size_t lane);

    /** Copies the position-stamped host events into their lanes' clip points. Message thread. */
    void copyFromFl (double now);

    // Editing operations, message thread.
    void setPoints (int lane, std::vector<Pt> pts, bool withUndo);
    void clear (int lane);
    /** Empties every lane (own and host-clip points, host-clip state, listed
        mark) as one undo step. */
    void clearAll();
    std::vector<LaneData> lanesData() const;
    void keepUndo();
    void stepUndo (std::vector<Snapshot>& from, std::vector<Snapshot>& to);
    void releaseFl (int lane);
    juce::String valueText (int lane, float value) const;

    /** Names the parameter to the host as the last one touched: a change
        gesture around its current value, sent again. The host sees a real
        gesture, but the recorder takes none of it for a move of the user, so
        a touch while recording writes no point. Message thread. */
    static void touchForHost (juce::AudioProcessorParameter& param);

    std::atomic<bool> armed { false };
    std::atomic<bool> read { true };
    std::vector<Lane> lanes;
    std::vector<int32_t> laneOf;
    std::vector<std::atomic<bool>> touched;
    juce::SpinLock lock;
    std::atomic<bool> hasData { false };
    std::atomic<bool> playing { false };
    std::atomic<double> ppq { 0.0 };
    std::atomic<double> bpm { 120.0 };
    std::atomic<double> blockMs { 0.0 };
    std::atomic<double> blockSec { 0.0 };
    std::atomic<double> lastStep { 0.0 };
    std::atomic<double> jumpFloor { -1.0e9 };
    std::atomic<bool> hostRecording { false };
    std::vector<std::atomic<float>> hostValue;
    std::vector<std::atomic<double>> hostChangeMs;
    std::vector<std::atomic<double>> hostSeenMs;
    std::vector<std::atomic<float>> playedValue;
    std::vector<std::atomic<bool>> flActive;
    std::atomic<int32_t> version { 0 };
    std::atomic<double> flGoneMs { -1.0e12 };
    std::atomic<double> startMs { 0.0 };
    std::vector<EchoRing> echoes;
    std::vector<std::atomic<bool>> flMute;
    std::vector<std::atomic<double>> flMuteMs;
    double lastTickMs = 0.0;
    tarven::MpscQueue<HostEv, 4096> ring;   // stamped events: audio thread -> timer
    tarven::MpscQueue<HostEv, 1024> queue;  // raw events: any host thread -> audio thread
    std::atomic<int32_t> forwarded { 0 };
    std::vector<Snapshot> undo;
    std::vector<Snapshot> redo;

    /** The high-resolution millisecond counter, read wherever the recorder
        needs "now". Replaceable (tests drive a fake clock) before any thread
        uses the recorder. */
    std::function<double()> clock;

    /** Set on a thread while it writes played-back values / forwards values to
        the host / touches a parameter for the host, so the listener knows
        those writes for the recorder's own. */
    static thread_local bool inPlayback;
    static thread_local bool inSend;
    static thread_local bool inTouch;

private:
    void userMoved (size_t lane, float newValue, double now);
    void hostMoved (size_t lane, float newValue, double now);
    void checkHostClips (double now, double dt);
    void dropClip (size_t lane);
    void forwardToHost (double now);
    void keepWritingHeldLanes (double now);
    void startTimerIfStopped();
    bool anyOwnPoints() const noexcept;
    Snapshot takeSnapshot() const;
    void pushUndoLocked();
    int laneFor (int parameterIndex) const noexcept;
    bool validLane (int lane) const noexcept { return lane >= 0 && (size_t) lane < lanes.size(); }

    std::vector<float> playScratch;     // audio thread: values taken under the lock, written after it
    std::vector<char> forwardScratch;   // timer: lanes whose points cover the play head
    bool firstTick = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AutoRec)
};
