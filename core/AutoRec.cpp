/*
 * Builds one lane per ranged parameter, follows the host's transport and plays the lanes' curves
 * back into their parameters. For each block, beginBlock stores position, tempo and play state and
 * stamps waiting host events; playBack then relies on those values, so it must run second. posNow
 * extrapolates from the same values for other threads. Curves are evaluated by valueAtPts, which
 * expects points sorted by position.
 */
#include "core/AutoRec.h"

#include "core/Shown.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <type_traits>

static_assert (sizeof (AutoRec::Pt) == 16, "a point is stored raw in the state: 16 bytes");
static_assert (offsetof (AutoRec::Pt, pos) == 0 && offsetof (AutoRec::Pt, value) == 8 && offsetof (AutoRec::Pt, shape) == 12,
               "a point is stored raw in the state: position, value, shape");
static_assert (std::is_trivially_copyable_v<AutoRec::Pt>, "a point is stored raw in the state");

thread_local bool AutoRec::inPlayback = false;
thread_local bool AutoRec::inSend = false;
thread_local bool AutoRec::inTouch = false;

namespace
{
template <typename T>
void fillEach (std::vector<std::atomic<T>>& items, size_t count, T value)
{
    // Atomics can be neither copied nor moved, so a vector of the final size is built and taken
    // over whole.
    items = std::vector<std::atomic<T>> (count);
    for (auto& item : items)
        item.store (value, std::memory_order_relaxed);
}
} // namespace

AutoRec::AutoRec (juce::AudioProcessor& processor, std::function<bool (const juce::String&)> laneFilter)
    : clock ([] { return juce::Time::getMillisecondCounterHiRes(); })
{
    const auto& params = processor.getParameters();

    for (int index = 0; index < params.size(); ++index)
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (params[index]);
        if (ranged == nullptr)
            continue;

        // Maps parameter index to lane, with -1 for parameters that have none: ranged, plain,
        // ranged gives 0, -1, 1.
        if (laneOf.size() <= (size_t) index)
            laneOf.resize ((size_t) index + 1, -1);
        laneOf[(size_t) index] = (int32_t) lanes.size();

        Lane lane;
        lane.param = ranged;
        lane.tracked = laneFilter != nullptr && laneFilter (ranged->getParameterID());
        lanes.push_back (std::move (lane));
    }

    const auto n = lanes.size();
    // Normalised values lie in 0..1, so -1 means none yet; -1e12 ms lies so far back that no
    // recent-change window matches.
    fillEach (touched, n, false);
    fillEach (hostValue, n, -1.0f);
    fillEach (hostChangeMs, n, -1.0e12);
    fillEach (hostSeenMs, n, -1.0e12);
    fillEach (playedValue, n, -1.0f);
    fillEach (flActive, n, false);
    echoes = std::vector<EchoRing> (n);
    fillEach (flMute, n, false);
    fillEach (flMuteMs, n, -1.0e12);
    // Sized here so that playBack need not allocate on the audio thread.
    playScratch.assign (n, -1.0f);
    forwardScratch.assign (n, 0);

    // Listening starts only once the per-lane arrays have their full size, as a callback may come
    // from another thread at once.
    for (auto& lane : lanes)
        if (lane.tracked)
            lane.param->addListener (this);

    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        startTimer (33);
}

AutoRec::~AutoRec()
{
    stopTimer();
    for (auto& lane : lanes)
        if (lane.tracked)
            lane.param->removeListener (this);
}

bool AutoRec::isStepped (const juce::RangedAudioParameter& param) noexcept
{
    return param.isDiscrete() || param.isBoolean();
}

float AutoRec::valueAtPts (const std::vector<Pt>& pts, bool stepped, double x) noexcept
{
    if (pts.empty())
        return 0.0f;
    if (! (x > pts.front().pos))  // also a position that is not a number
        return pts.front().value;
    if (x >= pts.back().pos)
        return pts.back().value;

    // Finds the first point strictly after x, so among points at equal positions the last one
    // starts the passage: with points at 0, 4, 4, 8 and x = 4, a is the second 4.
    auto after = std::upper_bound (pts.begin(), pts.end(), x, [] (double at, const Pt& p) { return at < p.pos; });
    after = std::clamp (after, pts.begin() + 1, pts.end() - 1);
    const auto& a = *(after - 1);
    const auto& b = *after;

    // The width test also keeps the division below away from zero.
    if (stepped || b.pos - a.pos < 1e-9)
        return a.value;

    const auto code = a.shape;
    if (code >= 4.5f)
        return a.value;

    const auto t = juce::jlimit (0.0, 1.0, (x - a.pos) / (b.pos - a.pos));
    double h = t;

    if (code >= 1.5f)
    {
        // Code 3 gives k = 0 and power 2, a symmetric S: t = 0.25 yields 0.125 and t = 0.75 yields
        // 0.875. Codes 2 and 4 reach the limits, powers 0.5 and 8.
        const auto k = juce::jlimit (-1.0, 1.0, (double) code - 3.0);
        const auto power = std::pow (2.0, 2.0 * k + 1.0);
        h = t < 0.5 ? 0.5 * std::pow (2.0 * t, power)
                    : 1.0 - 0.5 * std::pow (2.0 - 2.0 * t, power);
    }
    else
    {
        // A code that is not a number falls through to a straight line.
        const auto bend = juce::jlimit (-1.0, 1.0, (double) code);
        if (std::abs (bend) >= 1e-4)
        {
            // A positive bend starts slowly, a negative one quickly: at t = 0.5, bend 1 gives
            // 0.03125 and bend -1 gives 0.96875.
            if (bend > 0.0)
                h = std::pow (t, 4.0 * bend + 1.0);
            else if (bend < 0.0)
                h = 1.0 - std::pow (1.0 - t, 1.0 - 4.0 * bend);
        }
    }

    return a.value + (b.value - a.value) * (float) h;
}

double AutoRec::posNow() const noexcept
{
    const auto at = ppq.load();
    if (! playing.load())
        return at;

    // The 200 ms cap stops the estimate from running on when blocks cease. With blockSec 0.01, 15
    // ms elapsed and 120 bpm, it lies 0.01 beats past the block's position.
    const auto elapsed = juce::jlimit (0.0, 200.0, clock() - blockMs.load());
    const auto estimate = at + (elapsed - 1000.0 * blockSec.load()) / 60000.0 * bpm.load();
    // After a start or jump, the estimate must not fall before the new position.
    return std::max (estimate, jumpFloor.load());
}

void AutoRec::beginBlock (juce::AudioPlayHead* playHead) noexcept
{
    beginBlock (playHead != nullptr ? playHead->getPosition() : juce::Optional<juce::AudioPlayHead::PositionInfo> {});
}

void AutoRec::beginBlock (const juce::Optional<juce::AudioPlayHead::PositionInfo>& info) noexcept
{
    double position = 0.0;
    double tempo = 120.0;
    bool isPlaying = false;
    bool isRecording = false;

    if (info.hasValue())
    {
        // A value the host gives that is not a finite number counts as not given.
        if (const auto p = info->getPpqPosition(); p.hasValue() && std::isfinite (*p))
            position = *p;
        if (const auto b = info->getBpm(); b.hasValue() && std::isfinite (*b))
            tempo = *b;
        isPlaying = info->getIsPlaying();
        isRecording = info->getIsRecording();
    }

    const auto now = clock();

    if (isPlaying)
    {
        if (playing.load())
        {
            // Needs the previous block's ppq, so this runs before ppq is overwritten. After a step
            // of 0.02 beats the limit is 0.05; anything longer, or a step backwards, counts as a
            // jump.
            const auto step = position - ppq.load();
            if (step < -1e-6 || step > 2.0 * std::max (lastStep.load(), 0.01) + 0.01)
                pelto::show (jumpFloor, position);
            if (step > 0.0 && step < 4.0)
                pelto::show (lastStep, step);
        }
        else
        {
            pelto::show (jumpFloor, position);
            pelto::show (startMs, now);
        }
    }

    // Shown to the window and the message thread.
    pelto::show (ppq, position);
    pelto::show (bpm, tempo);
    pelto::show (playing, isPlaying);
    pelto::show (hostRecording, isRecording && isPlaying);

    HostEv ev;
    while (queue.pop (ev))
    {
        // Events that arrive while stopped are still drained, or they would be stamped with a
        // wrong position at the next start.
        if (! isPlaying)
            continue;
        ev.pos = position;
        ring.push (ev);
    }

    pelto::show (blockMs, now);
}

void AutoRec::playBack() noexcept
{
    if (! playing.load() || ! read.load() || ! hasData.load())
        return;

    const auto at = ppq.load();
    const auto started = blockMs.load();
    bool any = false;

    {
        // The audio thread never waits here: if the lock is taken, playback skips this block.
        const juce::SpinLock::ScopedTryLockType tryLock (lock);
        if (! tryLock.isLocked())
            return;

        for (size_t i = 0; i < lanes.size(); ++i)
        {
            const auto& lane = lanes[i];
            // Reset for each lane, because the scratch keeps the previous block's values.
            playScratch[i] = -1.0f;
            if (lane.pts.empty() || lane.fl)
                continue;
            playScratch[i] = valueAtPts (lane.pts, isStepped (*lane.param), at);
            any = true;
        }
    }

    if (! any)
        return;

    // The parameters are set after the lock is released: setting one takes its
    // listener lock, under which the message thread may be waiting for ours.
    const juce::ScopedValueSetter<bool> ownWrites (inPlayback, true);

    for (size_t i = 0; i < lanes.size(); ++i)
    {
        const auto v = playScratch[i];
        // The negated test skips both the -1 mark and a value that is not a number. Lanes the user
        // is touching, or the host changed less than 400 ms before this block, are left alone.
        if (! (v >= 0.0f) || touched[i].load() || started - hostChangeMs[i].load() < 400.0)
            continue;

        auto& param = *lanes[i].param;
        if (std::abs (v - param.getValue()) <= 1e-5f)
            continue;

        // Noted before the write, because setValueNotifyingHost calls the listeners before it
        // returns.
        playedValue[i] = v;
        echoes[i].record (v, started);
        param.setValueNotifyingHost (v);
    }
}

int AutoRec::laneFor (int parameterIndex) const noexcept
{
    // Parameters after the last ranged one have no entry in laneOf, so the upper bound matters for
    // valid indices too.
    if (parameterIndex < 0 || (size_t) parameterIndex >= laneOf.size())
        return -1;
    return laneOf[(size_t) parameterIndex];
}

bool AutoRec::anyOwnPoints() const noexcept
{
    // Walks the guarded point lists, so the caller must hold the lock. Host-clip points do not
    // count.
    return std::any_of (lanes.begin(), lanes.end(), [] (const Lane& lane) { return ! lane.pts.empty(); });
}
