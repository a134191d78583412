# JUCE comes from Debian's juce-modules-source, which strips the bundled codecs:
# they are linked from the system instead. The modules compile once, into
# juce_modules, which every JUCE-facing library of ours links.
find_package (JUCE CONFIG REQUIRED)
find_package (PkgConfig REQUIRED)
pkg_check_modules (JUCE_SYSTEM_LIBS REQUIRED IMPORTED_TARGET flac zlib libpng libjpeg libcurl)

add_library (juce_modules STATIC EXCLUDE_FROM_ALL)
target_link_libraries (juce_modules
    PRIVATE
        juce::juce_core
        juce::juce_events
        juce::juce_data_structures
        juce::juce_graphics
        juce::juce_gui_basics
        juce::juce_gui_extra
        juce::juce_audio_basics
        juce::juce_audio_devices
        juce::juce_audio_formats
        juce::juce_audio_processors
        juce::juce_audio_utils
    PUBLIC
        juce::juce_recommended_config_flags
        PkgConfig::JUCE_SYSTEM_LIBS)

target_compile_definitions (juce_modules
    PUBLIC
        JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
        JUCE_STANDALONE_APPLICATION=1
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=1
        JUCE_LOAD_CURL_SYMBOLS_LAZILY=0
        JUCE_JACK=1
        JUCE_ALSA=1
        JUCE_JACK_CLIENT_NAME="Reverb"
        JUCE_INCLUDE_FLAC_CODE=0
        JUCE_INCLUDE_OGGVORBIS_CODE=0
        JUCE_INCLUDE_ZLIB_CODE=0
        JUCE_INCLUDE_PNGLIB_CODE=0
        JUCE_INCLUDE_JPEGLIB_CODE=0
        JUCE_USE_OGGVORBIS=0
        JUCE_USE_FLAC=1
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_USE_XRANDR=1
        JUCE_USE_XINERAMA=1)

# Users of the library see the modules' include paths and definitions as if
# they had linked the module targets themselves.
target_include_directories (juce_modules
    INTERFACE $<TARGET_PROPERTY:juce_modules,INCLUDE_DIRECTORIES>)
target_compile_definitions (juce_modules
    INTERFACE $<TARGET_PROPERTY:juce_modules,COMPILE_DEFINITIONS>)
set_target_properties (juce_modules PROPERTIES POSITION_INDEPENDENT_CODE ON)
# JUCE 7.0.5 still asks curl for the download length the old way, which Debian 12's curl marks deprecated.
target_compile_options (juce_modules PRIVATE -Wno-deprecated-declarations)
