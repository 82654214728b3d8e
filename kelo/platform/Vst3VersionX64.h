// Forced into the x86-64 VST3 wrapper only: that module reports version 1.2,
// every other module 2.2 (the shared code picks the state's version at run time).
#pragma once
#undef JucePlugin_VersionString
#undef JucePlugin_VersionCode
#define JucePlugin_VersionString "1.2"
#define JucePlugin_VersionCode 0x10200
