#pragma once

#include "appkit/JuceCompat.h"
#include "standalone/StandalonePluginHolder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace juce
{
/** The main window: the processor's editor under an "Options" button in the title bar, with a bar above
    the editor while the input is muted. It owns the holder. Message thread. */
class StandaloneFilterWindow : public DocumentWindow, private Button::Listener
{
public:
    class MainContentComponent;

    /** Keeps the window's size within the editor's own limits, with the window's decorations around them. */
    class DecoratorConstrainer : public BorderedComponentBoundsConstrainer
    {
    public:
        ComponentBoundsConstrainer* getWrappedConstrainer() const override;
        BorderSize<int> getAdditionalBorder() const override;

        void setMainContentComponent (MainContentComponent* content) noexcept { contentComponent = content; }

    private:
        MainContentComponent* contentComponent = nullptr;
    };

    /** Hosts the editor, and the "input muted" bar above it while the input is muted and the processor
        could feed its output back into its input. */
    class MainContentComponent : public Component,
                                 private Value::Listener,
                                 private Button::Listener,
                                 private ComponentListener
    {
    public:
        /** The bar shown above the editor while the input is muted. */
        class NotificationArea : public Component
        {
        public:
            static constexpr int height = 30;

            explicit NotificationArea (Button::Listener* settingsButtonListener);

            void paint (Graphics& g) override;
            void resized() override;

        private:
            Label notification;
            TextButton settingsButton;
        };

        explicit MainContentComponent (StandaloneFilterWindow& window);
        ~MainContentComponent() override;

        void paint (Graphics& g) override;
        void resized() override;

    private:
        friend class DecoratorConstrainer;

        void valueChanged (Value& value) override;
        void buttonClicked (Button* button) override;
        void componentMovedOrResized (Component& component, bool wasMoved, bool wasResized) override;

        /** Sizes the content to the editor, plus the bar while it shows. */
        void fitToEditor();
        /** The content below the bar. */
        Rectangle<int> editorArea() const;
        /** Puts the editor in the middle of editorArea(), or at its top-left when it does not fit. */
        void centreEditor();

        StandaloneFilterWindow& owner;
        NotificationArea notification;
        std::unique_ptr<AudioProcessorEditor> editor;
        Value inputMutedValue;
        bool showNotification = false;
        bool keepEditorSize = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainContentComponent)
    };

    /** A window around the holder's processor, placed where it was last closed. */
    StandaloneFilterWindow (const String& title, Colour backgroundColour,
                            std::unique_ptr<StandalonePluginHolder> holder);
    ~StandaloneFilterWindow() override;

    void resized() override;
    /** None in full screen, where the content reaches every edge of the screen; else the document window's. */
    BorderSize<int> getBorderThickness() override;
    /** Asks the application to quit, as the system does. */
    void closeButtonPressed() override;
    virtual StandalonePluginHolder* getPluginHolder() { return pluginHolder.get(); }

    /** Replaces the processor and the editor by new ones in their default state; the device keeps running. */
    void resetToDefaultState();
    /** The options menu of the title-bar button. */
    static PopupMenu createOptionsMenu();
    /** Runs an options-menu item; 0 and unknown ids do nothing. */
    void handleMenuResult (int result);
    /** Where the asynchronous options menu lands: the window is null once it has gone. */
    static void menuCallback (int result, StandaloneFilterWindow* window);

    std::unique_ptr<StandalonePluginHolder> pluginHolder;

private:
    void buttonClicked (Button* button) override;
    /** A new content component, with a new editor, as the window's content. */
    void updateContent();
    /** Where "windowX" and "windowY" put the window, limited to the display; else centred. */
    Rectangle<int> initialBounds() const;

    TextButton optionsButton;
    DecoratorConstrainer decoratorConstrainer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandaloneFilterWindow)
};
} // namespace juce
