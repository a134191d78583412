/*
 * Keeps an undo and a redo list for each register of a comparison. The active register's state
 * lives outside and is reached through capture and apply, while the others wait in snaps. A
 * difference between a capture and the track's committed state becomes an undo step once it has
 * settled over several ticks, when a gesture ends, or just before an operation that needs it
 * recorded. Calls that change the history hold busy while they run, forEachState excepted, so a
 * call back into them from a hook or callback does nothing.
 */
#include "plugin/CompareHistory.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>

namespace vendrel::appkit
{
namespace
{
// These names are the stored format: toTree writes them and fromTree looks them up, so renaming
// one loses that part of trees already saved.
const juce::Identifier kWorkspace ("Workspace");
const juce::Identifier kLive ("Live");
const juce::Identifier kSnaps ("Snaps");
const juce::Identifier kSnap ("Snap");
const juce::Identifier kSchema ("schema");
const juce::Identifier kCount ("count");
const juce::Identifier kActive ("active");
const juce::Identifier kIndex ("i");

// Restored trees come from XML, so their numbers are texts. JUCE's own text-to-int conversion overflows on
// long digit strings; this one reads the whole text or gives the fallback.
int intOf (const juce::var& value, int fallback)
{
    if (value.isInt() || value.isBool())
        return static_cast<int> (value);
    if (value.isInt64() || value.isDouble())
    {
        const auto d = static_cast<double> (value);
        // The range is checked before the cast, which is undefined for values an int cannot hold.
        // NaN fails both comparisons and gives the fallback.
        return d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max() ? static_cast<int> (d)
                                                                                            : fallback;
    }
    if (! value.isString())
        return fallback;

    // Held in a local because begin points into its storage.
    const auto text = value.toString().trim();
    const char* begin = text.toRawUTF8();
    char* end = nullptr;
    errno = 0;
    const long long n = std::strtoll (begin, &end, 10);
    // "12" gives 12, while an empty text, "12x" and "99999999999" give the fallback. errno is
    // cleared beforehand because strtoll sets it only on failure.
    if (end == begin || *end != '\0' || errno == ERANGE || n < std::numeric_limits<int>::min()
        || n > std::numeric_limits<int>::max())
        return fallback;
    return static_cast<int> (n);
}

bool same (const juce::ValueTree& a, const juce::ValueTree& b)
{
    // Compares contents; the == of ValueTree only asks whether both refer to the same node.
    return a.isEquivalentTo (b);
}
} // namespace

CompareHistory::CompareHistory (Mode trackMode, Capture captureHook, Apply applyHook, Config configuration)
    : mode (trackMode), capture (std::move (captureHook)), apply (std::move (applyHook)), config (configuration)
{
    // At least one register must exist, as activeTrack indexes tracks without a check.
    config.registers = std::max (config.registers, 1);
    config.undoDepth = std::max (config.undoDepth, 1);
    config.settleTicks = std::max (config.settleTicks, 1);
    snaps.resize (static_cast<size_t> (config.registers));
    tracks.resize (static_cast<size_t> (config.registers));
    // Calls capture during construction, so whatever the hook reads must exist by then.
    reseed();
}

CompareHistory::Track& CompareHistory::activeTrack()
{
    return tracks[static_cast<size_t> (active)];
}

void CompareHistory::changed()
{
    if (onChange)
        onChange();
}

void CompareHistory::event (Reason reason)
{
    if (onEvent)
        onEvent (reason);
}

void CompareHistory::closeOpenGesture()
{
    if (gestureDepth != 0)
    {
        // Drops all nesting levels at once; the endGesture calls still to come then find depth 0
        // and are ignored.
        gestureDepth = 0;
        commitGesture();
    }
}

void CompareHistory::rebase (Track& track, const juce::ValueTree& state)
{
    // Makes the state the new baseline without recording a step.
    track.pending = track.committed = state;
    track.quietTicks = 0;
}

void CompareHistory::reseed()
{
    rebase (activeTrack(), capture());
}

void CompareHistory::append (std::deque<Entry>& list, Entry entry)
{
    list.push_back (std::move (entry));
    while (static_cast<int> (list.size()) > config.undoDepth)
        list.pop_front();
}

void CompareHistory::pushUndo (Track& track, Entry entry)
{
    append (track.undo, std::move (entry));
    // The redo states followed from a state this new step has replaced.
    track.redo.clear();
}

void CompareHistory::tick()
{
    if (busy)
        return;
    const juce::ScopedValueSetter<bool> guard (busy, true);

    auto& track = activeTrack();
    const auto now = capture();
    if (! track.committed.isValid())
    {
        rebase (track, now);
        return;
    }
    if (suppressDepth > 0)
    {
        // Changes made under suppression sink into the baseline without a step. An open gesture
        // keeps its baseline, since that is the state its step must return to.
        if (gestureDepth == 0)
        {
            rebase (track, now);
        }
        return;
    }
    if (gestureDepth > 0)
    {
        track.pending = now; // a gesture in progress is committed when it ends, never by the tick
        return;
    }
    // Still moving, so the quiet count starts again.
    if (! same (now, track.pending))
    {
        track.pending = now;
        track.quietTicks = 0;
        return;
    }
    if (same (now, track.committed))
        return;

    // With settleTicks at 3, a change first seen on tick 1 is recorded on tick 4 if it holds
    // still. The step stores the state from before the change.
    if (++track.quietTicks >= config.settleTicks)
    {
        pushUndo (track, { track.committed, {}, Reason::Idle });
        rebase (track, now);
        changed();
    }
}

bool CompareHistory::commitPendingBurst()
{
    auto& track = activeTrack();
    if (suppressDepth > 0 || ! track.committed.isValid())
        return false;

    // Compares with committed rather than pending, so even a change no tick has seen yet is
    // caught.
    const auto now = capture();
    if (same (now, track.committed))
        return false;

    pushUndo (track, { track.committed, {}, Reason::Idle });
    rebase (track, now);
    changed();
    return true;
}

void CompareHistory::commitGesture()
{
    auto& track = activeTrack();
    // The baseline dates from the gesture's start, so all its movement makes one step, and a
    // gesture that ends where it began makes none.
    if (suppressDepth == 0 && track.committed.isValid())
    {
        const auto now = capture();
        if (! same (now, track.committed))
        {
            pushUndo (track, { track.committed, gestureLabel, Reason::Gesture });
            rebase (track, now);
            changed();
        }
    }
    gestureLabel.clear();
}

void CompareHistory::beginGesture (const juce::String& label)
{
    if (busy)
        return;
    const juce::ScopedValueSetter<bool> guard (busy, true);

    // Only the outermost begin sets the baseline and label.
    if (gestureDepth++ == 0)
    {
        // Must come before reseed, which would absorb the earlier change without a step.
        commitPendingBurst(); // an unsettled earlier change is its own step
        reseed();
        gestureLabel = label;
    }
}

void CompareHistory::endGesture()
{
    if (busy || gestureDepth <= 0)
        return;
    const juce::ScopedValueSetter<bool> guard (busy, true);

    if (gestureDepth-- == 1)
        commitGesture();
}

void CompareHistory::beginSuppress()
{
    if (busy)
        return;
    const juce::ScopedValueSetter<bool> guard (busy, true);

    if (suppressDepth == 0)
    {
        // An open gesture is left whole rather than split here.
        if (gestureDepth == 0)
            commitPendingBurst();
        suppressedLive = capture();
        suppressedWhole = toTree();
    }
    // Raised last, because commitPendingBurst refuses to record while suppression is on.
    ++suppressDepth;
}

void CompareHistory::endSuppress()
{
    if (busy)
        return;
    const juce::ScopedValueSetter<bool> guard (busy, true);

    // Only the outermost end goes on; an end without a begin is ignored.
    if (suppressDepth == 0 || --suppressDepth > 0)
        return;

    const bool liveChanged = suppressedLive.isValid() && ! same (capture(), suppressedLive);
    const bool wholeChanged = suppressedWhole.isValid() && ! same (toTree(), suppressedWhole);
    // No undo step was recorded, but the redo states no longer follow from the live state.
    if (liveChanged)
        activeTrack().redo.clear();
    if (wholeChanged)
        changed();
    // Takes the suppressed changes as the baseline, or the next ticks would record them as a step.
    if (gestureDepth == 0)
        reseed();
}

void CompareHistory::applyEditImpl (int index, const juce::ValueTree& tree, Reason reason, const juce::String& label)
{
    if (index < 0 || index >= config.registers || ! tree.isValid())
        return;

    if (index == active)
    {
        commitPendingBurst();
        const auto before = capture();
        apply (tree);
        // Captured again rather than taken from tree, so that the baseline equals what capture
        // will report. Any adjustment made by apply would otherwise look like a new change.
        const auto after = capture();
        if (same (after, before))
            return;

        auto& track = activeTrack();
        rebase (track, after);
        // Under suppression the baseline moves but no step is recorded.
        if (suppressDepth > 0)
            return;

        pushUndo (track, { before, label, reason });
        event (reason);
        changed();
        return;
    }

    commitPendingBurst();
    auto& slot = snaps[static_cast<size_t> (index)];
    if (slot.isValid() && same (slot, tree))
        return;

    auto& track = tracks[static_cast<size_t> (index)];
    if (suppressDepth > 0)
    {
        track.redo.clear();
        slot = tree.createCopy();
        return;
    }

    if (slot.isValid())
        pushUndo (track, { slot, label, reason }); // an empty register gets no step
    // Copied, since a ValueTree is a shared reference and later changes to the caller's tree would
    // reach the register. The step lies in this register's own track and can be undone after
    // switching to it.
    slot = tree.createCopy();
    event (reason);
    changed();
}

void CompareHistory::applyEdit (int index, const juce::ValueTree& tree, Reason reason, const juce::String& label)
{
    if (busy)
        return;
    const juce::ScopedValueSetter<bool> guard (busy, true);

    gestureDepth = 0;
    commitGesture();
    applyEditImpl (index, tree, reason, label);
}

void CompareHistory::switchTo (int index)
{
    if (busy)
        return;
    const juce::ScopedValueSetter<bool> guard (busy, true);

    if (index < 0 || index >= config.registers || index == active)
        return;

    // Both calls record on the active track, so they must run before active changes.
    closeOpenGesture();
    commitPendingBurst();

    snaps[static_cast<size_t> (active)] = capture();
    active = index;
    auto& slot = snaps[static_cast<size_t> (active)];
    if (slot.isValid())
    {
        apply (slot);
        // The active register's slot stays empty; its state is the live one.
        slot = {};
    }
    // An empty register leaves the live state as it is: it starts as a copy of the register left.

    reseed();
    event (Reason::Switch);
    changed();
}

void CompareHistory::copyRegister (int source, int target)
{
    if (busy)
        return;
    const juce::ScopedValueSetter<bool> guard (busy, true);

    if (source < 0 || source == target || source >= config.registers)
        return;

    closeOpenGesture();
    // An empty source gives an invalid tree, which applyEditImpl turns away along with a target
    // out of range.
    const auto state = source == active ? capture() : snaps[static_cast<size_t> (source)];
    applyEditImpl (target, state, Reason::Edit, {});
}

bool CompareHistory::undo()
{
    if (busy)
        return false;
    const juce::ScopedValueSetter<bool> guard (busy, true);

    closeOpenGesture(); // an open gesture becomes the step undone
    // An unsettled change becomes the step undone, which also clears redo.
    commitPendingBurst();
    auto& track = activeTrack();
    return step (track.undo, track.redo, Reason::Undo);
}

bool CompareHistory::redo()
{
    if (busy)
        return false;
    const juce::ScopedValueSetter<bool> guard (busy, true);

    // Nothing is committed first, since a new step would clear the redo list about to be read. An
    // unsettled change goes into the state saved for undo.
    auto& track = activeTrack();
    return step (track.redo, track.undo, Reason::Redo);
}

bool CompareHistory::step (std::deque<Entry>& from, std::deque<Entry>& to, Reason reason)
{
    if (from.empty())
        return false;

    auto entry = std::move (from.back());
    from.pop_back();
    // With A and B on the undo list and C live, undo puts C on the redo list and applies B. The
    // label and reason travel along, so the step is described alike in both directions. append is
    // used because pushUndo would clear redo.
    append (to, { capture(), entry.label, entry.reason });

    apply (entry.tree);
    reseed();
    event (reason);
    changed();
    return true;
}

void CompareHistory::clearHistory (int index)
{
    if (busy)
        return;
    const juce::ScopedValueSetter<bool> guard (busy, true);

    for (int i = 0; i < static_cast<int> (tracks.size()); ++i)
    {
        // A negative index clears all registers. The baselines stay, so later changes are still
        // measured from the same state.
        if (index < 0 || i == index)
        {
            tracks[static_cast<size_t> (i)].undo.clear();
            tracks[static_cast<size_t> (i)].redo.clear();
        }
    }
    changed();
}

bool CompareHistory::holdsState (int index) const
{
    if (index < 0 || index >= config.registers)
        return false;
    return index == active || snaps[static_cast<size_t> (index)].isValid();
}

// Reaches stored states only; the live one is behind capture and is not visited.
void CompareHistory::forEachState (const std::function<void (juce::ValueTree&)>& edit)
{
    for (auto& slot : snaps)
        if (slot.isValid())
            edit (slot);
    for (auto& track : tracks)
    {
        for (auto* list : { &track.undo, &track.redo })
            for (auto& entry : *list)
                edit (entry.tree);
        for (auto* tree : { &track.committed, &track.pending })
            if (tree->isValid())
                edit (*tree);
    }
}

juce::ValueTree CompareHistory::toTree() const
{
    juce::ValueTree tree (kWorkspace);
    tree.setProperty (kSchema, 1, nullptr);
    tree.setProperty (kCount, config.registers, nullptr);
    tree.setProperty (kActive, juce::jlimit (0, config.registers - 1, active), nullptr);

    juce::ValueTree live (kLive);
    live.appendChild (capture(), nullptr);
    tree.appendChild (live, nullptr);

    juce::ValueTree stored (kSnaps);
    for (int i = 0; i < config.registers; ++i)
    {
        juce::ValueTree snap (kSnap);
        snap.setProperty (kIndex, i, nullptr);
        const auto& slot = snaps[static_cast<size_t> (i)];
        // The active register's node stays empty, as its state is under Live. The copy is needed
        // because a ValueTree node can have only one parent.
        if (i != active && slot.isValid())
            snap.appendChild (slot.createCopy(), nullptr);
        stored.appendChild (snap, nullptr);
    }
    tree.appendChild (stored, nullptr);
    return tree;
}

bool CompareHistory::fromTree (const juce::ValueTree& tree)
{
    if (busy)
        return false;
    const juce::ScopedValueSetter<bool> guard (busy, true);

    // Both checks come before anything is altered, so a refused tree leaves the registers and
    // history as they were.
    if (! tree.hasType (kWorkspace))
        return false;
    const auto live = tree.getChildWithName (kLive);
    if (! live.isValid() || live.getNumChildren() == 0)
        return false;

    gestureDepth = 0;
    suppressDepth = 0;
    gestureLabel.clear();

    restoreWorkspaceBody (tree);

    // The old steps lead back to states of the replaced workspace. The other registers get a
    // baseline when they are switched to.
    for (auto& track : tracks)
        track = {};
    reseed();
    event (Reason::Restore);
    changed();
    // A schema of 2 or more is restored all the same but reported as false; a missing or
    // unreadable one counts as 0.
    return intOf (tree.getProperty (kSchema), 0) < 2;
}

void CompareHistory::restoreWorkspaceBody (const juce::ValueTree& tree)
{
    active = intOf (tree.getProperty (kActive), 0);
    if (active < 0 || active >= config.registers)
        active = 0;

    for (auto& slot : snaps)
        slot = {};

    // "count" is not read: snaps are taken by their own index against this instance's registers.
    for (const auto& snap : tree.getChildWithName (kSnaps))
    {
        const int i = intOf (snap.getProperty (kIndex), -1);
        // If the saved active index is 5 and there are three registers, register 0 becomes active
        // and takes the Live state, so its own snap is passed over.
        if (i >= 0 && i < config.registers && i != active && snap.getNumChildren() > 0)
            snaps[static_cast<size_t> (i)] = snap.getChild (0).createCopy();
    }
    snaps[static_cast<size_t> (active)] = {};

    apply (tree.getChildWithName (kLive).getChild (0).createCopy());
}
} // namespace vendrel::appkit
