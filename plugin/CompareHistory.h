#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace vendrel::appkit
{
/** A/B compare registers with undo and redo over state trees. It sees the live state only through two hooks:
    `capture` copies it and `apply` replaces it. One register is active and its content is the live state;
    each other register may hold a stored state. Every register keeps its own undo and redo track.
    Changes become undo steps when they settle (tick), when a control gesture ends (commitGesture), or at
    once for whole-state edits (applyEdit). Message thread only; `busy` guards against re-entry, it is not
    a lock. The members are public: the owner and the editor read them to draw the compare cell. */
class CompareHistory
{
public:
    /** The track layout; only one track per register is offered. */
    enum class Mode : std::int32_t
    {
        PerRegister = 1,
    };

    struct Config
    {
        std::int32_t registers = 4;
        std::int32_t undoDepth = 64;  // most entries an undo or a redo list keeps
        std::int32_t settleTicks = 4; // ticks a changed state must stay the same before tick() commits it
    };

    /** Why a step or an event happened; recorded, never acted on here. */
    enum class Reason : std::int32_t
    {
        Idle = 0,
        Switch = 1,
        Undo = 2,
        Redo = 3,
        Edit = 4,
        Restore = 5,
        Gesture = 6,
    };

    /** One undo or redo step: the state to return to. */
    struct Entry
    {
        juce::ValueTree tree;
        juce::String label; // empty for idle steps
        Reason reason = Reason::Idle;
    };

    /** The history of one register. */
    struct Track
    {
        std::deque<Entry> undo;    // oldest first
        std::deque<Entry> redo;    // oldest first
        juce::ValueTree committed; // the baseline the next change is measured from; invalid until seeded
        juce::ValueTree pending;   // the state the last tick saw
        std::int32_t quietTicks = 0;
    };

    using Capture = std::function<juce::ValueTree()>;
    using Apply = std::function<void (const juce::ValueTree&)>;

    /** Values of the config below 1 become 1. The live state at construction is the first baseline. */
    CompareHistory (Mode trackMode, Capture captureHook, Apply applyHook, Config configuration);

    /** The idle commit; call it from a timer (10 Hz here). */
    void tick();

    /** Records a change of the live state made since the last commit as its own step; true when it did. */
    bool commitPendingBurst();

    /** Makes the live state the active track's baseline. */
    void reseed();

    /** Records the change made by a finished gesture, labelled `gestureLabel`, then empties the label. */
    void commitGesture();

    /** The gesture driver, called by a control's gesture hook before its gesture begins and after it ends.
        Overlapping gestures form one burst: it starts from the state at the first begin and becomes one
        step, labelled with the opening parameter's name, when the last one ends. Ignored while busy. */
    void beginGesture (const juce::String& parameterName);
    void endGesture();

    /** Appends a step to a track, dropping the oldest beyond the undo depth, and empties its redo list. */
    void pushUndo (Track& track, Entry entry);

    /** Bracket a change that must not become an undo step; it becomes the new baseline instead. */
    void beginSuppress();
    void endSuppress();

    /** Replaces a register's state by the tree as one labelled step (unguarded: callers check `busy`). */
    void applyEditImpl (int index, const juce::ValueTree& tree, Reason reason, const juce::String& label);

    /** applyEditImpl for outside callers: skipped while busy; commits an open gesture first. */
    void applyEdit (int index, const juce::ValueTree& tree, Reason reason, const juce::String& label);

    /** Makes another register active: the live state goes into the register left. */
    void switchTo (int index);

    /** Copies one register's state into another as an undoable step of the target. */
    void copyRegister (int source, int target);

    /** Steps the active register back or forward; false when its list is empty. */
    bool undo();
    bool redo();

    /** Empties the undo and redo lists of one register's track, or of all tracks for a negative index. */
    void clearHistory (int index);

    /** The registers as a "Workspace" tree: the live state in "Live", the stored ones in "Snaps". */
    juce::ValueTree toTree() const;

    /** True when register `index` holds a state: the active one always does (the live state), another one from
        the moment it is left or copied into. It is what the registers hold, so a restore keeps it and clearing the
        undo history does not touch it. False for an index out of range. */
    bool holdsState (int index) const;

    /** Calls `edit` on every state the history keeps: the stored registers, every undo and redo step and each
        track's baselines. The live state is the owner's. Several of them may be one shared tree. */
    void forEachState (const std::function<void (juce::ValueTree&)>& edit);

    /** Restores the registers from a "Workspace" tree with no undo history; false when refused (nothing
        changes then) and also for a tree of a newer schema, which is restored all the same. */
    bool fromTree (const juce::ValueTree& tree);

    /** The part of fromTree that reads the registers and applies the live state. */
    void restoreWorkspaceBody (const juce::ValueTree& tree);

    std::function<void (Reason)> onEvent; // after an edit step, a switch, undo, redo and a restore
    std::function<void()> onChange;       // after every step and event, and after a suppression that changed things
    Mode mode;
    Capture capture;
    Apply apply;
    Config config;
    std::vector<juce::ValueTree> snaps; // per register; invalid when empty, and always for the active one
    std::int32_t active = 0;
    std::vector<Track> tracks;
    std::int32_t gestureDepth = 0; // open control gestures, kept by the gesture driver
    std::int32_t suppressDepth = 0;
    juce::String gestureLabel;
    juce::ValueTree suppressedLive;  // the live state when suppression began
    juce::ValueTree suppressedWhole; // toTree() when suppression began
    bool busy = false;

private:
    Track& activeTrack();
    /** Makes the state the track's baseline, as seen by the last tick too. */
    static void rebase (Track& track, const juce::ValueTree& state);
    /** Appends to an undo or redo list, dropping the oldest entries beyond the undo depth. */
    void append (std::deque<Entry>& list, Entry entry);
    /** Takes the newest entry of one list, files the live state under its label in the other, applies it. */
    bool step (std::deque<Entry>& from, std::deque<Entry>& to, Reason reason);
    void changed();
    void event (Reason reason);
    void closeOpenGesture();

    JUCE_DECLARE_NON_COPYABLE (CompareHistory)
};
} // namespace vendrel::appkit
