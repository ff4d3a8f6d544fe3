# The JUCE modules, compiled once into one static library that the plug-in,
# the tests, the tools and the benchmark all link. The modules are linked
# PRIVATE so their sources are compiled here only; their include directories
# and definitions are re-exported so users see the same configuration.

add_library(brimlet_juce STATIC)

target_link_libraries(brimlet_juce
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_processors
        juce::juce_audio_devices
        juce::juce_audio_formats
        juce::juce_dsp
        juce::juce_gui_extra
        juce::juce_recommended_config_flags
    PUBLIC
        juce::juce_recommended_warning_flags)

target_compile_definitions(brimlet_juce
    PUBLIC
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_USE_MP3AUDIOFORMAT=0
        # Hosting serves the renderer, the benchmark and the host tests,
        # which come with the plug-in formats.
        JUCE_PLUGINHOST_VST3=$<BOOL:${BRIMLET_BUILD_PLUGIN}>
        JUCE_PLUGINHOST_LV2=$<BOOL:${BRIMLET_BUILD_PLUGIN}>
        JUCE_JACK=1
        JUCE_ALSA=1
        JUCE_VST3_CAN_REPLACE_VST2=0
        # The oversampler would clear its filter states wherever a block
        # ends with them near zero, so the sound would hang on the host's
        # block size; denormals are flushed while processing anyway.
        JUCE_DSP_ENABLE_SNAP_TO_ZERO=0
    INTERFACE
        $<TARGET_PROPERTY:brimlet_juce,COMPILE_DEFINITIONS>)

target_include_directories(brimlet_juce
    INTERFACE
        $<TARGET_PROPERTY:brimlet_juce,INCLUDE_DIRECTORIES>)

# The name the Standalone registers with a JACK server (JUCE's own default
# is a generic one that tells the user nothing). Only the device module reads it.
target_compile_definitions(brimlet_juce PRIVATE JUCE_JACK_CLIENT_NAME="Brimlet")

# Debian's package strips JUCE's bundled image codecs: link the system ones.
target_link_libraries(brimlet_juce PUBLIC juce::pkgconfig_JUCE_IMG_LINUX_DEPS)

set_target_properties(brimlet_juce PROPERTIES
    POSITION_INDEPENDENT_CODE TRUE
    VISIBILITY_INLINES_HIDDEN TRUE
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden)

# Modules' own code is not ours to warn about.
target_compile_options(brimlet_juce PRIVATE -w)

# Sanitizer builds test the models and the audio path; the window and device
# modules are not what they exercise, and instrumenting them (the largest of
# the modules) would double the build. They are compiled plainly there.
if(BRIMLET_SANITIZE_THREAD OR BRIMLET_BUILD_FUZZERS)
    foreach(module juce_gui_basics juce_gui_extra juce_graphics juce_audio_utils juce_audio_devices)
        set_source_files_properties(${JUCE_MODULES_DIR}/${module}/${module}.cpp
            TARGET_DIRECTORY brimlet_juce
            PROPERTIES COMPILE_OPTIONS "-fno-sanitize=all")
    endforeach()
endif()
