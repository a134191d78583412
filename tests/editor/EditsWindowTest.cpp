#include "editor/Edits.h"

#include "editor/ReverbEditor.h"
#include "plugin/ReverbProcessor.h"
#include "tests/editor/EditorRig.h"
#include "tests/plugin/WavFile.h"
#include "tests/support/GestureLog.h"
#include "tests/support/MessagePump.h"
#include "tests/support/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Values typed into the editor's fields, and the editor's keys, in a window that holds the editor as the standalone
// application's does: keys go to the component with the keyboard focus, and only through it to the editor.
namespace reverb
{
namespace
{
using testing_support::PeerInput;

struct InWindow
{
    InWindow()
    {
        window.setContentNonOwned (editor.get(), true);
        screen = std::make_unique<testing_support::OnScreen> (window);
        input = std::make_unique<PeerInput> (*editor);
    }

    ~InWindow()
    {
        input.reset();
        screen.reset();
        window.clearContentComponent();
    }

    /** A new processor and editor in the open window, as "Reset to default state" makes them: the old editor is
        deleted where it is, and the focus it held goes nowhere. */
    void renew()
    {
        input.reset();
        editor.reset();
        processor = std::make_unique<ReverbProcessor>();
        editor = std::make_unique<ReverbEditor> (*processor);
        window.setContentNonOwned (editor.get(), true);
        input = std::make_unique<PeerInput> (*editor);
    }

    /** A loop for Space to play. */
    void addLoop()
    {
        const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("edits-loops");
        folder.createDirectory();
        processor->loopPlayer.loops.add (test::writeWav (folder.getChildFile ("Drums.wav"), 48000.0, 1, 4800, 16,
                                                         [] (int, int k) { return (k % 48) / 96.0f; }));
    }

    /** Whether the keyboard focus is in the editor, once the message loop has delivered what is due. */
    bool focusInEditor()
    {
        return testing_support::pumpUntil ([this] { return editor->hasKeyboardFocus (true); });
    }

    juce::RangedAudioParameter& param (const char* id) { return *processor->parameters.getParameter (id); }
    float plain (const char* id) { return param (id).convertFrom0to1 (param (id).getValue()); }
    const std::deque<vendrel::appkit::CompareHistory::Entry>& undoSteps()
    {
        auto& history = processor->workspace.history;
        return history.tracks[static_cast<size_t> (history.active)].undo;
    }

    std::unique_ptr<ReverbProcessor> processor = std::make_unique<ReverbProcessor>();
    testing::SettingKeys keys{ *processor, { "scale", "designWidth" } };
    std::unique_ptr<ReverbEditor> editor = std::make_unique<ReverbEditor> (*processor);
    juce::DocumentWindow window{ "Reverb", juce::Colours::black, juce::DocumentWindow::allButtons };
    std::unique_ptr<testing_support::OnScreen> screen;
    std::unique_ptr<PeerInput> input;
};

/** One typed field of the editor: its parameter, its widget and where a click on its value opens it. */
struct Field
{
    const char* name;
    const char* id;
    juce::Component& (*widget) (ReverbEditor&);
    juce::Point<float> strip; // in the widget
};

const Field kFields[] = {
    { "Decay", "decayplate", [] (ReverbEditor& e) -> juce::Component& { return e.decay; }, { 22.0f, 470.0f } },
    { "Pre", "predelay", [] (ReverbEditor& e) -> juce::Component& { return e.pre; }, { 22.0f, 470.0f } },
    { "Tone", "toneplate", [] (ReverbEditor& e) -> juce::Component& { return e.tone; }, { 22.0f, 470.0f } },
    { "Bass", "bass", [] (ReverbEditor& e) -> juce::Component& { return e.bass; }, { 22.0f, 470.0f } },
    { "Mix", "mix", [] (ReverbEditor& e) -> juce::Component& { return e.mixColumn; }, { 26.0f, 509.0f } },
};

/** The type-in field a widget shows; null when none. */
juce::TextEditor* typerIn (juce::Component& widget)
{
    for (auto* child : widget.getChildren())
        if (auto* typer = dynamic_cast<juce::TextEditor*> (child); typer != nullptr && typer->isVisible())
            return typer;
    return nullptr;
}

/** Opens a field with a click on its value, types the text into it and closes it with the key. */
void type (InWindow& rig, const Field& field, const juce::String& text, const juce::KeyPress& closing)
{
    auto& widget = field.widget (*rig.editor);
    rig.input->click (rig.editor->getLocalPoint (&widget, field.strip));
    auto* typer = typerIn (widget);
    ASSERT_NE (typer, nullptr);
    ASSERT_TRUE (typer->hasKeyboardFocus (false));
    typer->setText (text, false);
    rig.input->key (closing);
    testing_support::pumpMessages();
    EXPECT_EQ (typerIn (widget), nullptr);
    rig.input->wait (1000); // the next click opens a field again, it is no double-click
}

// What a typed text does: nothing when it holds no number, else what the parameter's text rule reads, with the
// range's ends for texts beyond them.
enum class Typed
{
    nothing,
    end,
    start,
    asRead,
};

struct TypedText
{
    std::string text;
    Typed typed;
};

const std::vector<TypedText>& typedTexts()
{
    static const std::vector<TypedText> all = {
        { "abc", Typed::nothing },
        { "-", Typed::nothing },
        { "nan", Typed::nothing },
        { "   ", Typed::nothing },
        { ".", Typed::nothing },
        { std::string (300, 'w'), Typed::nothing },
        { "12abc", Typed::nothing },
        { "12 dB/oct", Typed::nothing },
        { "1e39", Typed::end },
        { "inf", Typed::end },
        { "1" + std::string (299, '0'), Typed::end },
        { "-inf", Typed::start },
        { "-1e39", Typed::start },
        { "1.5", Typed::asRead },
        { "1,5", Typed::asRead },
    };
    return all;
}

/** A key the editor answers, and how to tell that it acted. */
struct Key
{
    const char* name;
    juce::KeyPress press;
    // Taken just before the key: whether the key has acted since.
    std::function<std::function<bool()> (InWindow&)> watch;
};

const std::vector<Key>& editorKeys()
{
    static const std::vector<Key> all = {
        { "Space", juce::KeyPress (juce::KeyPress::spaceKey),
          [] (InWindow& r)
          {
              return [&r, was = r.processor->loopPlayer.playing.load()]
              { return r.processor->loopPlayer.playing.load() != was; };
          } },
        { "Ctrl+Z", juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 0),
          [] (InWindow& r) { return [&r, was = r.undoSteps().size()] { return r.undoSteps().size() + 1 == was; }; } },
        { "3", juce::KeyPress ('3', {}, '3'),
          [] (InWindow& r) { return [&r] { return r.processor->workspace.history.active == 2; }; } },
        { "1", juce::KeyPress ('1', {}, '1'),
          [] (InWindow& r) { return [&r] { return r.processor->workspace.history.active == 0; }; } },
    };
    return all;
}

/** Sends each of the editor's keys through the window, with something to undo before each, and expects it to act. */
void expectKeysAct (InWindow& rig)
{
    auto width = rig.editor->handle ("width");
    for (const auto& key : editorKeys())
    {
        SCOPED_TRACE (key.name);
        ui::setInGesture (width, width.param->getValue() > 0.5f ? 0.25f : 0.75f);
        const auto acted = key.watch (rig);
        EXPECT_TRUE (rig.input->key (key.press));
        EXPECT_TRUE (acted());
    }
}
} // namespace

TEST (EditsWindow, ATextWithoutANumberChangesNothingAndANumberFollowsTheFieldsTextRule)
{
    InWindow rig;
    const juce::KeyPress kReturn (juce::KeyPress::returnKey);
    for (const auto& field : kFields)
    {
        auto& param = rig.param (field.id);
        testing_support::GestureLog log ({ &param });
        auto& widget = field.widget (*rig.editor);
        const auto strip = rig.editor->getLocalArea (&widget, widget.getLocalBounds())
                               .withTop (rig.editor->getLocalPoint (&widget, field.strip).toInt().y - 8)
                               .withHeight (16);
        for (const auto& c : typedTexts())
        {
            SCOPED_TRACE (std::string (field.name) + " '" + c.text.substr (0, 12) + "'");
            const float before = rig.plain (field.id);
            const auto stepsBefore = rig.undoSteps().size();
            rig.input->move (rig.editor->getLocalPoint (&widget, field.strip));
            const auto shownBefore = testing_support::snapshot (*rig.editor);
            log.clear();

            type (rig, field, c.text, kReturn);

            const auto& range = param.getNormalisableRange();
            switch (c.typed)
            {
                case Typed::nothing:
                {
                    EXPECT_EQ (rig.plain (field.id), before);
                    EXPECT_EQ (log[field.id].begins, 0);
                    EXPECT_TRUE (log[field.id].values.empty());
                    EXPECT_EQ (rig.undoSteps().size(), stepsBefore);
                    // The field is gone and the old value shows as it did.
                    const auto shownAfter = testing_support::snapshot (*rig.editor);
                    EXPECT_EQ (testing_support::shareChanged (shownBefore, shownAfter, strip), 0.0f);
                    continue;
                }
                case Typed::end:
                    EXPECT_EQ (rig.plain (field.id), range.end);
                    break;
                case Typed::start:
                    EXPECT_EQ (rig.plain (field.id), range.start);
                    break;
                case Typed::asRead:
                    EXPECT_EQ (rig.plain (field.id), param.convertFrom0to1 (param.getValueForText (c.text)));
                    break;
            }
            EXPECT_TRUE (log.oneGesture (field.id));
            EXPECT_EQ (rig.undoSteps().size(), stepsBefore + (rig.plain (field.id) != before ? 1u : 0u));
        }
    }
    testing_support::savePicture (testing_support::snapshot (*rig.editor));
}

TEST (EditsWindow, UnitsTypedIntoAFieldAreReadInItsQuantity)
{
    const struct
    {
        const char* field;
        const char* text;
        float plain; // NaN: the value stays as it was
    } cases[] = {
        { "Decay", "2500 ms", 2.5f },    { "Decay", "250ms", 0.6f }, // PLATE's decay starts at 0.6 s
        { "Decay", "1,5", 1.5f },        { "Pre", "0.05 s", 50.0f },     { "Pre", "1 s", 100.0f },
        { "Pre", "2k", std::nanf ("") }, { "Tone", "2500 Hz", 2500.0f }, { "Mix", "3 s", std::nanf ("") },
        { "Mix", "40 %", 40.0f },
    };
    InWindow rig;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.field) + " '" + c.text + "'");
        const auto& field = *std::find_if (std::begin (kFields), std::end (kFields),
                                           [&c] (const Field& f) { return juce::String (f.name) == c.field; });
        const float before = rig.plain (field.id);
        type (rig, field, c.text, juce::KeyPress (juce::KeyPress::returnKey));
        EXPECT_FLOAT_EQ (rig.plain (field.id), std::isnan (c.plain) ? before : c.plain);
    }
}

TEST (EditsWindow, AfterAFieldClosesTheEditorsKeysActAtOnce)
{
    InWindow rig;
    rig.addLoop();
    for (const auto& closing :
         { juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::escapeKey) })
        for (const auto& field : kFields)
        {
            SCOPED_TRACE (juce::String (field.name) + ", " + closing.getTextDescription());
            type (rig, field, "25", closing);
            EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), rig.editor.get());
            expectKeysAct (rig);
        }
}

// A press anywhere outside an open field, on a component that takes no keyboard focus as much as on one that
// does, leaves the value as it was and the keys to the editor.
TEST (EditsWindow, APressOutsideAnOpenFieldClosesItAsEscapeDoes)
{
    InWindow rig;
    rig.addLoop();
    auto& editor = *rig.editor;
    const struct
    {
        const char* name;
        juce::Component* in; // the component the point is in; null: the window
        juce::Point<float> at;
    } places[] = {
        { "the graph", &editor.graph, { 300.0f, 200.0f } },
        { "the mix column's caption", &editor.mixColumn, { 26.0f, 9.0f } },
        { "the header", &editor.header, { 400.0f, 10.0f } },
        { "the footer", &editor.footer, { 640.0f, 17.0f } },
        { "the window's title bar", nullptr, { 300.0f, 10.0f } },
    };
    PeerInput input (rig.window);
    for (const auto& field : kFields)
        for (const auto& place : places)
        {
            SCOPED_TRACE (std::string (field.name) + ", a press on " + place.name);
            auto& param = rig.param (field.id);
            testing_support::GestureLog log ({ &param });
            const float before = rig.plain (field.id);
            const auto stepsBefore = rig.undoSteps().size();

            auto& widget = field.widget (editor);
            input.click (rig.window.getLocalPoint (&widget, field.strip));
            auto* typer = typerIn (widget);
            ASSERT_NE (typer, nullptr);
            input.key (juce::KeyPress ('9', {}, '9'));
            EXPECT_EQ (typer->getText(), "9");

            const auto at = place.in != nullptr ? rig.window.getLocalPoint (place.in, place.at) : place.at;
            input.click (at);
            EXPECT_EQ (typerIn (widget), nullptr); // at once, before the next key can reach it
            EXPECT_EQ (rig.plain (field.id), before);
            EXPECT_EQ (log[field.id].begins, 0);
            EXPECT_EQ (rig.undoSteps().size(), stepsBefore);

            ASSERT_TRUE (rig.focusInEditor());
            const bool wasPlaying = rig.processor->loopPlayer.playing.load();
            EXPECT_TRUE (input.key (juce::KeyPress (juce::KeyPress::spaceKey)));
            EXPECT_NE (rig.processor->loopPlayer.playing.load(), wasPlaying);
            EXPECT_TRUE (input.key (juce::KeyPress ('2', {}, '2')));
            EXPECT_EQ (rig.processor->workspace.history.active, 1);
            EXPECT_TRUE (input.key (juce::KeyPress ('1', {}, '1')));
            testing_support::pumpMessages();
            input.wait (1000); // the next click is no double-click
        }
    testing_support::savePicture (testing_support::snapshot (rig.window));
}

// The editor takes the keyboard focus whenever its window gets the system's: no click is needed for its keys.
TEST (EditsWindow, TheEditorsKeysActAsSoonAsItsWindowHasTheFocus)
{
    InWindow rig;
    rig.addLoop();
    {
        SCOPED_TRACE ("the window opens");
        ASSERT_TRUE (rig.focusInEditor());
        expectKeysAct (rig);
    }
    {
        SCOPED_TRACE ("the window is activated again, with the field that held the focus gone");
        auto& field = kFields[0];
        auto& widget = field.widget (*rig.editor);
        rig.input->click (rig.editor->getLocalPoint (&widget, field.strip));
        ASSERT_NE (typerIn (widget), nullptr);
        juce::Component other;
        other.setSize (200, 100);
        auto& peer = *rig.window.getPeer();
        {
            testing_support::OnScreen elsewhere (other, { 900, 700 });
            peer.handleFocusLoss(); // what X's FocusOut makes JUCE do, without a race with its own round trips
            EXPECT_TRUE (testing_support::pumpUntil ([&widget] { return typerIn (widget) == nullptr; }));
        }
        ASSERT_TRUE (testing_support::pumpUntil (
            [&peer]
            {
                peer.grabFocus();
                return peer.isFocused();
            }));
        peer.handleFocusGain(); // and what FocusIn does
        ASSERT_TRUE (rig.focusInEditor());
        expectKeysAct (rig);
    }
    {
        SCOPED_TRACE ("the window gets a new editor");
        rig.renew();
        rig.addLoop();
        ASSERT_TRUE (rig.focusInEditor());
        expectKeysAct (rig);
    }
}
} // namespace reverb
