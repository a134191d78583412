#include "plugin/CompareHistory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using vendrel::appkit::CompareHistory;
using Reason = CompareHistory::Reason;

const juce::Identifier kV ("v");

/** A live state holding one number, and a history over it with the product's configuration. */
struct Rig
{
    juce::ValueTree live{ "State", { { kV, 0 } } };
    CompareHistory history{ CompareHistory::Mode::PerRegister,
                            [this] { return live.createCopy(); },
                            [this] (const juce::ValueTree& tree) { live = tree.createCopy(); },
                            { 4, 64, 4 } };
    std::vector<Reason> events;
    int changes = 0;

    Rig()
    {
        history.onEvent = [this] (Reason r) { events.push_back (r); };
        history.onChange = [this] { ++changes; };
    }

    static juce::ValueTree state (int v) { return juce::ValueTree ("State", { { kV, v } }); }
    void set (int v) { live.setProperty (kV, v, nullptr); }

    static std::string valueOf (const juce::ValueTree& tree)
    {
        return tree.isValid() ? tree[kV].toString().toStdString() : "-";
    }

    static std::string list (const std::deque<CompareHistory::Entry>& entries)
    {
        std::string s;
        for (const auto& e : entries)
            s += (s.empty() ? "" : ",") + valueOf (e.tree) + (e.label.isEmpty() ? "" : ":" + e.label.toStdString());
        return s;
    }

    /** The live value, the active register, the active track's undo and redo lists (oldest first, each entry as
        the value it returns to and its label) and the stored registers. */
    std::string describe() const
    {
        const auto& track = history.tracks[static_cast<size_t> (history.active)];
        std::string snaps;
        for (const auto& s : history.snaps)
            snaps += (snaps.empty() ? "" : ",") + valueOf (s);
        return "v=" + valueOf (live) + " a=" + std::to_string (history.active) + " u=[" + list (track.undo) + "] r=["
               + list (track.redo) + "] s=[" + snaps + "]";
    }
};

enum class Op
{
    set,   // a: the new live value, changed without a gesture
    tick,  // a: how many ticks
    begin, // label: the parameter's name
    end,
    undo,
    redo,
    select, // a: register
    copy,   // a: source, b: target
    edit,   // a: register, b: value, label
    suppress,
    release, // the matching endSuppress
    clear,   // a: register, or -1 for all
};

struct Step
{
    Op op;
    int a = 0;
    int b = 0;
    const char* label = "";
    const char* expect = nullptr; // describe() after the step; null: not checked here
};

void run (Rig& rig, const Step& step)
{
    auto& h = rig.history;
    switch (step.op)
    {
        case Op::set:
            rig.set (step.a);
            break;
        case Op::tick:
            for (int i = 0; i < step.a; ++i)
                h.tick();
            break;
        case Op::begin:
            h.beginGesture (step.label);
            break;
        case Op::end:
            h.endGesture();
            break;
        case Op::undo:
            h.undo();
            break;
        case Op::redo:
            h.redo();
            break;
        case Op::select:
            h.switchTo (step.a);
            break;
        case Op::copy:
            h.copyRegister (step.a, step.b);
            break;
        case Op::edit:
            h.applyEdit (step.a, Rig::state (step.b), Reason::Edit, step.label);
            break;
        case Op::suppress:
            h.beginSuppress();
            break;
        case Op::release:
            h.endSuppress();
            break;
        case Op::clear:
            h.clearHistory (step.a);
            break;
    }
}

void play (const std::vector<Step>& steps)
{
    Rig rig;
    for (size_t i = 0; i < steps.size(); ++i)
    {
        run (rig, steps[i]);
        if (steps[i].expect != nullptr)
        {
            EXPECT_EQ (rig.describe(), steps[i].expect) << "after step " << i;
        }
    }
}

TEST (CompareHistory, IdleChangesBecomeOneStepOnceSettled)
{
    play ({
        { Op::set, 1 },
        { Op::tick, 4, 0, "", "v=1 a=0 u=[] r=[] s=[-,-,-,-]" },  // seen, then quiet for three ticks
        { Op::tick, 1, 0, "", "v=1 a=0 u=[0] r=[] s=[-,-,-,-]" }, // the fourth quiet tick commits
        { Op::set, 2 },                                           // three changes a tick apart or quicker
        { Op::tick, 1 },
        { Op::set, 3 },
        { Op::set, 4 },
        { Op::tick, 2 },
        { Op::set, 5 },
        { Op::tick, 5, 0, "", "v=5 a=0 u=[0,1] r=[] s=[-,-,-,-]" },  // one step for the whole burst
        { Op::tick, 20, 0, "", "v=5 a=0 u=[0,1] r=[] s=[-,-,-,-]" }, // an unchanged state records nothing
        { Op::set, 6 },
        { Op::tick, 3 },
        { Op::set, 5 }, // changed back before it settled
        { Op::tick, 10, 0, "", "v=5 a=0 u=[0,1] r=[] s=[-,-,-,-]" },
    });
}

TEST (CompareHistory, GestureBurstsBecomeOneLabelledStep)
{
    play ({
        { Op::begin, 0, 0, "Mix" },
        { Op::set, 1 },
        { Op::tick, 20, 0, "", "v=1 a=0 u=[] r=[] s=[-,-,-,-]" }, // two seconds of dragging: the tick waits
        { Op::set, 2 },
        { Op::end, 0, 0, "", "v=2 a=0 u=[0:Mix] r=[] s=[-,-,-,-]" },
        { Op::tick, 10, 0, "", "v=2 a=0 u=[0:Mix] r=[] s=[-,-,-,-]" },
        { Op::set, 3 },               // an idle change, not yet settled...
        { Op::begin, 0, 0, "Width" }, // ...is its own step before the gesture
        { Op::begin, 0, 0, "Decay" }, // overlapping: one burst, first name
        { Op::set, 4 },
        { Op::end },
        { Op::set, 5 },
        { Op::end, 0, 0, "", "v=5 a=0 u=[0:Mix,2,3:Width] r=[] s=[-,-,-,-]" },
        { Op::begin, 0, 0, "Mix" }, // a gesture that changes nothing
        { Op::end, 0, 0, "", "v=5 a=0 u=[0:Mix,2,3:Width] r=[] s=[-,-,-,-]" },
        { Op::end, 0, 0, "", "v=5 a=0 u=[0:Mix,2,3:Width] r=[] s=[-,-,-,-]" }, // an unmatched end
        { Op::begin, 0, 0, "Mix" },
        { Op::set, 6 },
        { Op::undo, 0, 0, "", "v=5 a=0 u=[0:Mix,2,3:Width] r=[6:Mix] s=[-,-,-,-]" }, // closes the gesture first
    });
}

TEST (CompareHistory, UndoAndRedoCarryTheStepsLabels)
{
    play ({
        { Op::begin, 0, 0, "Mix" },
        { Op::set, 1 },
        { Op::end },
        { Op::edit, 0, 7, "Load Hall" },
        { Op::undo, 0, 0, "", "v=1 a=0 u=[0:Mix] r=[7:Load Hall] s=[-,-,-,-]" },
        { Op::undo, 0, 0, "", "v=0 a=0 u=[] r=[7:Load Hall,1:Mix] s=[-,-,-,-]" },
        { Op::undo, 0, 0, "", "v=0 a=0 u=[] r=[7:Load Hall,1:Mix] s=[-,-,-,-]" },
        { Op::redo, 0, 0, "", "v=1 a=0 u=[0:Mix] r=[7:Load Hall] s=[-,-,-,-]" },
        { Op::redo, 0, 0, "", "v=7 a=0 u=[0:Mix,1:Load Hall] r=[] s=[-,-,-,-]" },
        { Op::undo },
        { Op::set, 2 }, // a new change empties the redo list
        { Op::tick, 5, 0, "", "v=2 a=0 u=[0:Mix,1] r=[] s=[-,-,-,-]" },
        { Op::edit, 0, 2, "Load Same", "v=2 a=0 u=[0:Mix,1] r=[] s=[-,-,-,-]" }, // no change, no step
        { Op::set, 3 },
        { Op::undo, 0, 0, "", "v=2 a=0 u=[0:Mix,1] r=[3] s=[-,-,-,-]" }, // a pending change is committed, then undone
    });
}

TEST (CompareHistory, EachTrackKeepsAtMostTheUndoDepth)
{
    Rig rig;
    for (int v = 1; v <= 65; ++v)
        rig.history.applyEdit (0, Rig::state (v), Reason::Edit, "step " + juce::String (v));

    const auto& track = rig.history.tracks[0];
    ASSERT_EQ (track.undo.size(), 64u);
    EXPECT_EQ (track.undo.front().tree[kV], juce::var (1)); // the step back to 0 was dropped
    EXPECT_EQ (track.undo.back().label, "step 65");

    for (int i = 0; i < 64; ++i)
        ASSERT_TRUE (rig.history.undo()) << i;
    EXPECT_FALSE (rig.history.undo());
    EXPECT_EQ (rig.live[kV], juce::var (1));
    EXPECT_EQ (rig.history.tracks[0].redo.size(), 64u);
}

TEST (CompareHistory, RegistersSwitchAndCopy)
{
    play ({
        { Op::set, 1 },
        { Op::tick, 5, 0, "", "v=1 a=0 u=[0] r=[] s=[-,-,-,-]" },
        { Op::set, 2 },                                            // unsettled when the switch comes
        { Op::select, 1, 0, "", "v=2 a=1 u=[] r=[] s=[2,-,-,-]" }, // an empty register keeps the sound
        { Op::set, 3 },
        { Op::tick, 5, 0, "", "v=3 a=1 u=[2] r=[] s=[2,-,-,-]" }, // register 1's own history
        { Op::select, 0, 0, "", "v=2 a=0 u=[0,1] r=[] s=[-,3,-,-]" },
        { Op::undo, 0, 0, "", "v=1 a=0 u=[0] r=[2] s=[-,3,-,-]" },
        { Op::select, 0, 0, "", "v=1 a=0 u=[0] r=[2] s=[-,3,-,-]" }, // the active one: nothing
        { Op::select, 4, 0, "", "v=1 a=0 u=[0] r=[2] s=[-,3,-,-]" }, // out of range: nothing
        { Op::copy, 2, 0, "", "v=1 a=0 u=[0] r=[2] s=[-,3,-,-]" },   // an empty source: nothing
        { Op::copy, 1, 0, "", "v=3 a=0 u=[0,1] r=[] s=[-,3,-,-]" },  // into the live state: undoable, no label
        { Op::copy, 0, 2, "", "v=3 a=0 u=[0,1] r=[] s=[-,3,3,-]" },  // into an empty register: no step
        { Op::set, 4 },
        { Op::copy, 0, 2, "", "v=4 a=0 u=[0,1,3] r=[] s=[-,3,4,-]" },
        { Op::select, 2, 0, "", "v=4 a=2 u=[3] r=[] s=[4,3,-,-]" }, // register 2's step from its old content
        { Op::undo, 0, 0, "", "v=3 a=2 u=[] r=[4] s=[4,3,-,-]" },
        { Op::copy, 0, 0, "", "v=3 a=2 u=[] r=[4] s=[4,3,-,-]" }, // onto itself: nothing
    });
}

/** Which registers hold a state, as "1" or "0" from register 0 on. */
std::string held (const CompareHistory& history)
{
    std::string s;
    for (int i = 0; i < history.config.registers; ++i)
        s += history.holdsState (i) ? "1" : "0";
    return s;
}

TEST (CompareHistory, RegistersHoldTheirStatesWhateverTheHistoryKeeps)
{
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        const char* held;
    };
    const Case cases[] = {
        { "fresh: the active register holds the live state", {}, "1000" },
        { "edited without leaving", { { Op::set, 1 }, { Op::tick, 5 } }, "1000" },
        { "left and come back to", { { Op::select, 1 }, { Op::select, 0 } }, "1100" },
        { "copied into without a step", { { Op::copy, 0, 3 } }, "1001" },
        { "every step undone",
          { { Op::select, 2 }, { Op::set, 4 }, { Op::tick, 5 }, { Op::undo }, { Op::undo } },
          "1010" },
        { "undo history cleared", { { Op::select, 3 }, { Op::set, 4 }, { Op::tick, 5 }, { Op::clear, -1 } }, "1001" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Rig rig;
        for (const auto& step : c.steps)
            run (rig, step);
        EXPECT_EQ (held (rig.history), c.held);
        EXPECT_FALSE (rig.history.holdsState (-1) || rig.history.holdsState (4));

        Rig restored; // as after a restart: the registers come back through their tree, with no history
        restored.history.switchTo (2);
        ASSERT_TRUE (restored.history.fromTree (juce::ValueTree::fromXml (rig.history.toTree().toXmlString())));
        EXPECT_EQ (held (restored.history), c.held);
        restored.history.clearHistory (-1);
        EXPECT_EQ (held (restored.history), c.held);
    }
}

TEST (CompareHistory, SuppressedChangesLeaveNoStepAndBecomeTheBaseline)
{
    play ({
        { Op::set, 1 },
        { Op::tick, 5 },
        { Op::undo, 0, 0, "", "v=0 a=0 u=[] r=[1] s=[-,-,-,-]" },
        { Op::set, 5 }, // unsettled: committed as suppression begins
        { Op::suppress },
        { Op::suppress }, // nested
        { Op::edit, 0, 2, "Hidden" },
        { Op::tick, 5 },
        { Op::edit, 1, 9, "Hidden" }, // a stored register is replaced silently
        { Op::release, 0, 0, "", "v=2 a=0 u=[0] r=[] s=[-,9,-,-]" },
        { Op::release, 0, 0, "", "v=2 a=0 u=[0] r=[] s=[-,9,-,-]" },
        { Op::tick, 10, 0, "", "v=2 a=0 u=[0] r=[] s=[-,9,-,-]" },   // the suppressed state is the baseline
        { Op::release, 0, 0, "", "v=2 a=0 u=[0] r=[] s=[-,9,-,-]" }, // unmatched: nothing
        { Op::set, 3 },
        { Op::tick, 5, 0, "", "v=3 a=0 u=[0,2] r=[] s=[-,9,-,-]" },
        { Op::clear, 1 },
        { Op::clear, -1, 0, "", "v=3 a=0 u=[] r=[] s=[-,9,-,-]" },
    });
}

TEST (CompareHistory, SuppressionKeepsTheRedoListWhenTheLiveStateStaysTheSame)
{
    Rig rig;
    rig.history.applyEdit (0, Rig::state (1), Reason::Edit, "x");
    rig.history.undo();
    const int changesBefore = rig.changes;
    rig.history.beginSuppress();
    rig.history.endSuppress();
    EXPECT_EQ (rig.history.tracks[0].redo.size(), 1u);
    EXPECT_EQ (rig.changes, changesBefore); // nothing changed, so no change is announced
}

TEST (CompareHistory, HooksHearEveryStepAndEvent)
{
    Rig rig;
    auto& h = rig.history;
    h.applyEdit (0, Rig::state (1), Reason::Edit, "a");
    h.switchTo (1);
    h.undo(); // register 1 has no steps: no event
    h.switchTo (0);
    h.undo();
    h.redo();
    h.fromTree (h.toTree());
    EXPECT_EQ (rig.events, (std::vector<Reason>{ Reason::Edit, Reason::Switch, Reason::Switch, Reason::Undo,
                                                 Reason::Redo, Reason::Restore }));
    EXPECT_EQ (rig.changes, 6);

    rig.set (2);
    h.tick(); // seen
    for (int i = 0; i < 4; ++i)
        h.tick();
    EXPECT_EQ (rig.changes, 7); // an idle step announces a change but no event
    EXPECT_EQ (rig.events.size(), 6u);
}

TEST (CompareHistory, BusyBlocksEveryGuardedOperation)
{
    Rig rig;
    auto& h = rig.history;
    h.busy = true;
    h.applyEdit (0, Rig::state (1), Reason::Edit, "a");
    h.switchTo (1);
    h.beginGesture ("Mix");
    EXPECT_FALSE (h.undo());
    EXPECT_FALSE (h.fromTree (h.toTree()));
    h.beginSuppress();
    EXPECT_EQ (rig.describe(), "v=0 a=0 u=[] r=[] s=[-,-,-,-]");
    EXPECT_EQ (h.gestureDepth, 0);
    EXPECT_EQ (h.suppressDepth, 0);
    EXPECT_TRUE (h.busy);
}

TEST (CompareHistory, ReentryThroughTheApplyHookIsIgnored)
{
    Rig rig;
    auto& h = rig.history;
    // An apply hook that reaches back into the history, as a parameter listener might.
    h.apply = [&rig, &h] (const juce::ValueTree& tree)
    {
        rig.live = tree.createCopy();
        h.switchTo (3);
        h.tick();
        EXPECT_FALSE (h.undo());
    };
    h.applyEdit (0, Rig::state (1), Reason::Edit, "a");
    EXPECT_EQ (rig.describe(), "v=1 a=0 u=[0:a] r=[] s=[-,-,-,-]");
}

TEST (CompareHistory, TreeFormHoldsTheRegistersAndRestoresThemWithoutHistory)
{
    Rig rig;
    auto& h = rig.history;
    rig.set (1);
    h.switchTo (2);
    rig.set (2);
    h.switchTo (3);
    rig.set (3);
    h.applyEdit (0, Rig::state (7), Reason::Edit, "a"); // register 0 now holds 7

    const auto tree = h.toTree();
    EXPECT_EQ (tree.toXmlString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               "<Workspace schema=\"1\" count=\"4\" active=\"3\"><Live><State v=\"3\"/></Live><Snaps>"
               "<Snap i=\"0\"><State v=\"7\"/></Snap><Snap i=\"1\"/><Snap i=\"2\"><State v=\"2\"/></Snap>"
               "<Snap i=\"3\"/></Snaps></Workspace>");

    Rig other;
    EXPECT_TRUE (other.history.fromTree (juce::ValueTree::fromXml (tree.toXmlString()))); // through XML
    EXPECT_EQ (other.describe(), "v=3 a=3 u=[] r=[] s=[7,-,2,-]");
    for (const auto& track : other.history.tracks)
        EXPECT_TRUE (track.undo.empty() && track.redo.empty());
}

TEST (CompareHistory, FromTreeTakesOnlyWhatFitsThisInstance)
{
    struct Case
    {
        const char* name;
        const char* xml;
        bool result;
        const char* expect;
    };
    const Case cases[] = {
        { "active out of range",
          "<Workspace active='9'><Live><State v='4'/></Live><Snaps><Snap i='1'><State v='5'/>"
          "</Snap></Snaps></Workspace>",
          true, "v=4 a=0 u=[] r=[] s=[-,5,-,-]" },
        { "snaps of the active register or beyond the registers",
          "<Workspace active='2'><Live><State v='4'/></Live>"
          "<Snaps><Snap i='2'><State v='5'/></Snap><Snap i='7'><State v='6'/></Snap><Snap><State v='6'/></Snap>"
          "<Other i='0'><State v='8'/></Other><Snap i='0'><State v='9'/></Snap></Snaps></Workspace>",
          true, "v=4 a=2 u=[] r=[] s=[9,-,-,-]" },
        { "an index too long for an int",
          "<Workspace active='99999999999999999999'><Live><State v='4'/></Live>"
          "</Workspace>",
          true, "v=4 a=0 u=[] r=[] s=[-,-,-,-]" },
        { "no schema", "<Workspace><Live><State v='4'/></Live></Workspace>", true, "v=4 a=0 u=[] r=[] s=[-,-,-,-]" },
        { "a newer schema: restored, reported as not taken",
          "<Workspace schema='2'><Live><State v='4'/></Live>"
          "</Workspace>",
          false, "v=4 a=0 u=[] r=[] s=[-,-,-,-]" },
        { "empty live state", "<Workspace><Live/><Snaps><Snap i='1'><State v='5'/></Snap></Snaps></Workspace>", false,
          "v=1 a=0 u=[] r=[] s=[-,3,-,-]" },
        { "no live state", "<Workspace/>", false, "v=1 a=0 u=[] r=[] s=[-,3,-,-]" },
        { "another type", "<Registers><Live><State v='4'/></Live></Registers>", false,
          "v=1 a=0 u=[] r=[] s=[-,3,-,-]" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Rig rig;
        rig.history.switchTo (1);
        rig.set (3);
        rig.history.switchTo (0);
        rig.set (1);
        rig.history.tick();
        EXPECT_EQ (rig.history.fromTree (juce::ValueTree::fromXml (c.xml)), c.result);
        EXPECT_EQ (rig.describe(), c.expect);
    }
}
} // namespace
