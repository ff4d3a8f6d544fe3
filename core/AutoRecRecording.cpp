// Recording the user's moves, capturing the host's automation clips and
// forwarding played-back curves to a recording host.

#include "core/AutoRec.h"

#include <algorithm>
#include <cmath>

namespace
{
using Pt = AutoRec::Pt;

constexpr double kTouchWindowMs = 350.0;
// Used two ways: a steady host value still counts as part of a clip this long after the last
// change, and forwarding to the host waits this long after one.
constexpr double kHostHoldsMs = 400.0;
constexpr double kEchoAgeMs = 2000.0;
constexpr double kMuteWakeMs = 300.0;
constexpr double kClipQuietMs = 1500.0;

// Erases the points a pass has just run over, (from, to], and returns where they stood.
size_t eraseRun (std::vector<Pt>& pts, double from, double to)
{
    // Both searches need the points sorted by position and `to` not below `from`. The point at
    // `from` stays: with points at 1.0, 1.5 and 2.0, a run from 1.0 to 1.5 erases only the middle
    // one and returns index 1. An empty run erases nothing.
    const auto after = [] (double at, const Pt& p) { return at < p.pos; };
    const auto first = std::upper_bound (pts.begin(), pts.end(), from, after);
    const auto last = std::upper_bound (first, pts.end(), to, after);
    return (size_t) (pts.erase (first, last) - pts.begin());
}

// Puts a pass's new point at `index`. When the pass goes on and its own last
// point already stands at that position (the play head did not move, as when
// blocks stop while the transport reads as playing), that point takes the value
// instead, so a stalled position never piles up points.
void placePoint (std::vector<Pt>& pts, size_t index, double to, float v, bool passGoesOn)
{
    if (passGoesOn && index > 0 && pts[index - 1].pos >= to - 1e-9)
    {
        pts[index - 1].value = v;
        return;
    }
    pts.insert (pts.begin() + (std::ptrdiff_t) index, Pt { to, v, 0.0f });
}

bool onMessageThread()
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    return mm != nullptr && mm->isThisTheMessageThread();
}
} // namespace

// Tells the origin of a change by flags and thread: playback and forwarding are ignored, a touch
// only leaves an echo, and otherwise the message thread means the user and another thread the
// host.
void AutoRec::parameterValueChanged (int parameterIndex, float newValue)
{
    const auto lane = laneFor (parameterIndex);
    if (lane < 0 || inPlayback || inSend)
        return;

    const auto now = clock();
    if (inTouch)
    {
        // Our own value on its way to the host: known if the host sends it back.
        echoes[(size_t) lane].record (newValue, now);
        return;
    }
    if (onMessageThread())
        userMoved ((size_t) lane, newValue, now);
    else
        hostMoved ((size_t) lane, newValue, now);
}

void AutoRec::userMoved (size_t i, float newValue, double now)
{
    // Noted even when nothing records, so hostMoved can still tell this value from a host move if
    // it comes back.
    echoes[i].record (newValue, now);

    auto& lane = lanes[i];
    if (! armed.load() || ! playing.load() || ! lane.tracked)
        return;

    if (! lane.inGesture)
    {
        // A touchEnd of zero means no window is open, so a new pass starts. Moves at 1000 and 1200
        // ms share one pass, as the second only pushes the end from 1350 to 1550.
        if (lane.touchEnd <= 0.0)
            lane.head = -1.0;
        lane.touchEnd = now + kTouchWindowMs;
        touched[i] = true;
    }

    writeNow (i);
    startTimerIfStopped();
}

void AutoRec::hostMoved (size_t i, float x, double now)
{
    if (! lanes[i].tracked)
        return;

    // An echo of our own value is no host move, but it still becomes the value the next one is
    // compared with.
    if (echoes[i].holds (x, now, kEchoAgeMs, 2e-5f))
    {
        hostValue[i] = x;
        return;
    }

    const auto prev = hostValue[i].exchange (x);
    bool changed = false;

    if (prev >= 0.0f)
    {
        changed = std::abs (x - prev) > 1e-5f;
        if (flMute[i].load())
        {
            if (! changed)
                return;
            // One change alone does not wake a dropped lane: after a long rest, with changes at
            // 5000 and 5200 ms, the first only leaves its time and the second, 200 ms later, lifts
            // the mute.
            const auto lastMutedMove = flMuteMs[i].exchange (now);
            if (now - lastMutedMove >= kMuteWakeMs)
                return;
            flMute[i] = false;
        }
    }
    else if (flMute[i].load())
    {
        return;
    }

    const auto played = playedValue[i].load();
    bool queueIt = false;

    // A value more than 1e-4 from playedValue also counts as the host's doing, even when the host
    // only repeats it; a negative playedValue turns that test off.
    if (changed || (played >= 0.0f && std::abs (x - played) > 1e-4f))
    {
        hostChangeMs[i] = now;
        hostSeenMs[i] = now;
        queueIt = playing.load();
    }
    else
    {
        // A clip holding a steady value keeps feeding its lane.
        const auto lastChange = hostChangeMs[i].load();
        hostSeenMs[i] = now;
        queueIt = playing.load() && (flActive[i].load() || now - lastChange < kHostHoldsMs);
    }

    if (queueIt)
        queue.push (HostEv { (int32_t) i, x, 0.0 });
}

void AutoRec::parameterGestureChanged (int parameterIndex, bool gestureIsStarting)
{
    const auto i = laneFor (parameterIndex);
    if (i < 0 || inSend || inTouch)
        return;

    auto& lane = lanes[(size_t) i];
    if (! lane.tracked)
        return;

    const bool recording = armed.load() && playing.load();

    if (gestureIsStarting)
    {
        lane.inGesture = true;
        lane.head = -1.0;
        if (recording)
        {
            touched[(size_t) i] = true;
            writeNow ((size_t) i);
        }
        // Needed even when nothing records: if recording starts while the control is held, the
        // timer's keepWritingHeldLanes picks the lane up.
        startTimerIfStopped();
    }
    else
    {
        // Written while the head still marks this pass, so the stretch since the last write is
        // erased too; resetting the head first would leave old points there.
        if (touched[(size_t) i].load() && recording)
            writeNow ((size_t) i);  // the release value
        lane.inGesture = false;
        lane.head = -1.0;
        touched[(size_t) i] = false;
    }
}

// Sends the host an unchanged value inside a gesture. With inTouch set, the listeners above leave
// the lanes alone and only note the value as an echo.
void AutoRec::touchForHost (juce::AudioProcessorParameter& param)
{
    const juce::ScopedValueSetter<bool> ownWrites (inTouch, true);
    param.beginChangeGesture();
    param.setValueNotifyingHost (param.getValue());
    param.endChangeGesture();
}

void AutoRec::startTimerIfStopped()
{
    // Only the message thread drives the timer; a gesture from anywhere else leaves it.
    if (onMessageThread() && ! isTimerRunning())
        startTimerHz (30);
}

// Writes the parameter's present value at the play head and erases the lane's points that the pass
// has run over since lane.head. Takes the lock itself, so the caller must not hold it.
void AutoRec::writeNow (size_t i)
{
    if (i >= lanes.size())
        return;

    auto& lane = lanes[i];
    const auto pos = posNow();
    const auto v = lane.param->getValue();

    const juce::SpinLock::ScopedLockType sl (lock);

    if (lane.fl)
    {
        // The user takes the lane back from the host's clip.
        lane.fl = false;
        flActive[i] = false;
        lane.flPts.clear();
    }

    ++version;

    // A negative head or a jump back, as in a loop, starts afresh. With the head at 8.0 and the
    // play head at 4.0, going on would put the value at 8.0; restarting puts it at 4.0 and erases
    // nothing. A slip of up to 0.05 back writes at the head instead.
    const bool restart = lane.head < 0.0 || pos < lane.head - 0.05;
    if (restart)
        lane.head = pos;

    const auto end = std::max (lane.head, pos);
    auto& pts = lane.pts;
    const auto index = eraseRun (pts, lane.head, end);

    // A held steady value stays two points: the last one moves along.
    const bool steady = index >= 2
                        && pts[index - 1].value == v && pts[index - 2].value == v
                        && pts[index - 1].pos >= lane.head - 1e-9;
    // With 0.5 at 1.0 and 1.1 from this pass, another 0.5 at 1.2 moves the second point to 1.2 and
    // adds none. Order holds, as eraseRun has cleared the points up to `end`.
    if (steady)
        pts[index - 1].pos = end;
    else
        placePoint (pts, index, end, v, ! restart);

    lane.head = end;
    hasData = true;
}

void AutoRec::copyFromFl (double now)
{
    HostEv ev;
    while (ring.pop (ev))
    {
        if (! validLane (ev.lane))
            continue;

        const auto i = (size_t) ev.lane;
        auto& lane = lanes[i];
        if (! lane.tracked || touched[i].load())
            continue;  // the user's move wins

        const juce::SpinLock::ScopedLockType sl (lock);
        lane.fl = true;
        flActive[i] = true;
        lane.flQuiet = 0.0;
        ++version;

        // Besides a jump back, a jump of more than 2.0 ahead or a second without values starts a
        // new pass. From 4.0 to 7.0 the copied points in between stay, where going on would erase
        // them.
        const bool restart = lane.flHead < 0.0 || ev.pos < lane.flHead - 0.05 || ev.pos > lane.flHead + 2.0
                             || now - lane.flLastMs > 1000.0;
        if (restart)
            lane.flHead = ev.pos;

        const auto end = std::max (lane.flHead, ev.pos);
        const auto index = eraseRun (lane.flPts, lane.flHead, end);
        placePoint (lane.flPts, index, end, ev.value, ! restart);

        lane.flHead = end;
        lane.flLastMs = now;
    }
}

void AutoRec::timerCallback()
{
    const auto now = clock();
    copyFromFl (now);

    // Capped so a late tick cannot use up the quiet time at once: after a stall of 5000 ms only
    // 200 count towards kClipQuietMs.
    const auto dt = firstTick ? 0.0 : juce::jlimit (0.0, 200.0, now - lastTickMs);
    firstTick = false;
    lastTickMs = now;

    if (playing.load() && ! lanes.empty())
        checkHostClips (now, dt);

    forwardToHost (now);
    keepWritingHeldLanes (now);
}

// Drops copied clips that the host no longer seems to play. If the lock is busy, the whole check
// waits for a later tick.
void AutoRec::checkHostClips (double now, double dt)
{
    bool dropped = false;
    {
        const juce::SpinLock::ScopedTryLockType tryLock (lock);
        if (! tryLock.isLocked())
            return;

        const auto pos = posNow();
        // Half a beat plus 300 ms: 550 ms at 120 BPM, and never more than 1800, as the tempo is
        // taken as at least 20.
        const auto window = 30000.0 / std::max (bpm.load(), 20.0) + 300.0;
        const bool longRunning = now - startMs.load() > 3000.0;

        for (size_t i = 0; i < lanes.size(); ++i)
        {
            auto& lane = lanes[i];
            const auto& clip = lane.flPts;
            if (! lane.fl || clip.empty())
            {
                lane.flQuiet = 0.0;
                continue;
            }

            const bool stepped = isStepped (*lane.param);
            bool moving = false;
            // Silence tells something only where the clip changes, as a flat stretch may send
            // nothing. The spread covers the last 0.5 up to the play head, with any peaks in
            // between.
            if (pos >= clip.front().pos && pos <= clip.back().pos + 0.25)
            {
                const auto before = valueAtPts (clip, stepped, pos - 0.5);
                const auto here = valueAtPts (clip, stepped, pos);
                auto lo = std::min (before, here);
                auto hi = std::max (before, here);
                for (const auto& p : clip)
                    if (p.pos >= pos - 0.5 && p.pos <= pos)
                    {
                        lo = std::min (lo, p.value);
                        hi = std::max (hi, p.value);
                    }
                moving = hi - lo > 0.002f;
            }

            const auto seen = hostSeenMs[i].load();
            const bool silent = now - seen > window;
            const bool flat = std::all_of (clip.begin(), clip.end(), [&clip] (const Pt& p) {
                return std::abs (p.value - clip.front().value) <= 0.002f;
            });

            bool drop = false;
            // In this case a flat clip goes at once, a shaped one only when the parameter is more
            // than 0.01 from the clip's value here.
            if (longRunning && startMs.load() > seen)
            {
                // Nothing from the host since the transport started: a clip still
                // in the song would have sent its values by now.
                drop = flat || std::abs (lane.param->getValue() - valueAtPts (clip, stepped, pos)) > 0.01f;
            }
            else if (moving && silent)
            {
                lane.flQuiet += dt;
                drop = lane.flQuiet > kClipQuietMs;
            }
            else if (! silent)
            {
                lane.flQuiet = 0.0;
            }
            else
            {
                drop = lane.flQuiet > kClipQuietMs;
            }

            if (drop)
            {
                dropClip (i);
                dropped = true;
            }
        }
    }

    if (dropped)
    {
        ++version;
        flGoneMs = now;
    }
}

void AutoRec::dropClip (size_t i)
{
    auto& lane = lanes[i];
    lane.flPts.clear();
    lane.fl = false;
    flActive[i] = false;
    lane.flQuiet = 0.0;
    playedValue[i] = -1.0f;
    flMute[i] = true;  // until the host's value moves again
}

void AutoRec::forwardToHost (double now)
{
    const bool send = hostRecording.load() && playing.load() && read.load() && hasData.load();
    // Keeps the gestures and values sent below from coming back through the listeners as user
    // moves.
    const juce::ScopedValueSetter<bool> ownWrites (inSend, true);
    int32_t count = 0;

    if (send)
    {
        const auto pos = posNow();
        {
            // Parameters are set only after the lock is released.
            const juce::SpinLock::ScopedTryLockType tryLock (lock);
            for (size_t i = 0; i < lanes.size(); ++i)
            {
                const auto& pts = lanes[i].pts;
                // If the lock is busy the lane keeps its present state, so a gesture in progress
                // is not ended and begun again for one missed tick.
                forwardScratch[i] = tryLock.isLocked()
                                        ? (char) (! pts.empty() && pts.front().pos - 0.5 <= pos && pos <= pts.back().pos + 0.5)
                                        : (char) lanes[i].sending;
            }
        }

        for (size_t i = 0; i < lanes.size(); ++i)
        {
            auto& lane = lanes[i];
            const bool forward = lane.tracked && ! touched[i].load() && now - hostChangeMs[i].load() >= kHostHoldsMs
                                 && forwardScratch[i] != 0;
            if (forward)
            {
                if (! lane.sending)
                {
                    lane.param->beginChangeGesture();
                    lane.sending = true;
                    lane.lastSent = -1.0f;
                }
                const auto current = lane.param->getValue();
                if (std::abs (current - lane.lastSent) > 1e-6f)
                {
                    echoes[i].record (current, now);
                    lane.param->setValueNotifyingHost (current);
                    lane.lastSent = current;
                }
                ++count;
            }
            else if (lane.sending)
            {
                lane.param->endChangeGesture();
                lane.sending = false;
            }
        }
    }
    else
    {
        for (auto& lane : lanes)
            if (lane.sending)
            {
                lane.param->endChangeGesture();
                lane.sending = false;
            }
    }

    forwarded = count;
}

// A control held still reports no changes, so the timer writes its value here to keep the pass
// moving with the play head.
void AutoRec::keepWritingHeldLanes (double now)
{
    const bool recording = armed.load() && playing.load();

    for (size_t i = 0; i < lanes.size(); ++i)
    {
        auto& lane = lanes[i];
        if (lane.inGesture)
        {
            if (recording)
            {
                if (! touched[i].load())
                {
                    touched[i] = true;
                    lane.head = -1.0;
                }
                writeNow (i);
            }
            else if (touched[i].load())
            {
                touched[i] = false;
                lane.head = -1.0;
            }
        }
        else if (lane.touchEnd > 0.0)
        {
            if (lane.touchEnd > now && recording)
            {
                writeNow (i);
            }
            else
            {
                lane.touchEnd = 0.0;
                lane.head = -1.0;
                touched[i] = false;
            }
        }
    }
}
