/*
 * Starts the standalone program; JUCE's main creates the application through createInstance, so
 * that pointer is set first.
 */
#include "standalone/StandaloneFilterApp.h"

juce::JUCEApplicationBase* juce_CreateApplication();

juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new juce::StandaloneFilterApp();
}

int main (int argc, char* argv[])
{
    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
}
