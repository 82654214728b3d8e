#pragma once

#include <JuceHeader.h>
#include "kelo/StateFormat.h"

/** The constants every part of the plug-in shares: product identity, folders on
    disk, the state format's identifiers and the parameter and custom-state keys. */
namespace Vandrel2
{

inline const juce::String productName { "Vandrel 2" };
/** Root type of every saved state and preset: the product name without its space. */
inline const juce::String stateType { "Vandrel2" };

/** The version string of the running module: "1.2" in the x86-64 VST3, "2.2" elsewhere (any thread). */
juce::String getVersionString();

//==============================================================================
/** Folders below the common application-data folder, computed on each call so
    that tests can redirect the root (kelo::platform). */
juce::File getPresetsFolder();
juce::File getSettingsFolder();

inline const juce::String initPresetName { "00 INIT.kelo" };
inline const juce::String wavetablesName { "wavetables.kelo" };
inline const juce::String presetExtension { ".kelo" };
inline const juce::String packArchiveExtension { ".zkelo" };
/** The settings folder's file that the deferred start-up check compares with. */
inline const juce::String wrongRecName { "wrongRec.kelo" };
/** A preset holds a few hundred kB at most; anything far larger is not one,
    and reading it whole could exhaust the host's memory. */
inline constexpr juce::int64 maxPresetFileBytes = 8 * 1024 * 1024;

juce::File getInitPresetFile();

/** The six factory pack folders, in their fixed order. */
juce::Array<juce::File> getFactoryPackFolders();

// Names inside the settings folder.
inline const juce::String genericImagesFolder { "generic" };
inline const juce::String customTagsFolder { "custom_tags" };
inline const juce::String customImagesFolder { "custom" };
inline const juce::String customMarkersFolder { "custom_mpe" };
inline const juce::String imageCounterFile { "img.kelo" };
inline const juce::String migrationMarkerFile { "migr.kelo" };
/** What the factory library installed: each file, at which version, with its content hash. */
inline const juce::String factoryRecordFile { "factory.kelo" };
inline const juce::String mpeMarkerFile { "mpe.kelo" };
inline const juce::String thumbnailsFolder { "thumbnails" };
inline const juce::String helpTourFlagFile { "quick.kelo" };
inline const juce::String settingsFile { "defaultSettings.kelo" };

//==============================================================================
/** Identifiers of the state format. */
namespace StateIds
{
    inline const juce::Identifier params { "PARAMSv2" };
    inline const juce::Identifier hiddenParams { "HPARAMSv2" };
    inline const juce::Identifier customParams { "CPARAMSv2" };
    inline const juce::Identifier id { "id" };
    inline const juce::Identifier value { "value" };
    inline const juce::Identifier version { "version" };
    inline const juce::Identifier param { "PARAM" };
}

/** The state names handed to the framework (any thread). */
kelo::StateFormat getStateFormat();
/** Buses "Input", "Output" and "Sidechain", declared stereo (any thread). */
kelo::BusList getBuses();

} // namespace Vandrel2

//==============================================================================
/** Parameter and custom-state key strings; each constant holds its own name. */
namespace ParamIds
{
#define VANDREL_KEY(name) inline const juce::String name { #name };

// Processor and editor keys
VANDREL_KEY (Amount)
VANDREL_KEY (Mix)
VANDREL_KEY (Gain)
VANDREL_KEY (Byp)
VANDREL_KEY (isStuck)
VANDREL_KEY (isStopped)
VANDREL_KEY (tooltipsOnOff)
VANDREL_KEY (isPitchPlusOn)
VANDREL_KEY (isSmoothingOn)
VANDREL_KEY (MakeDefault)
VANDREL_KEY (MidiRand)
VANDREL_KEY (SeqToggle)
VANDREL_KEY (GRand)
VANDREL_KEY (AlwOn)
VANDREL_KEY (Tails)
VANDREL_KEY (Proc)
VANDREL_KEY (Preset)
VANDREL_KEY (Packs)
VANDREL_KEY (MidiCCs)
VANDREL_KEY (RLock)
VANDREL_KEY (PLock)
VANDREL_KEY (Width)
VANDREL_KEY (Height)
VANDREL_KEY (Dark)
VANDREL_KEY (ModeLock)
VANDREL_KEY (Help)

// Sequencer note values
VANDREL_KEY (Sequencer1_16)
VANDREL_KEY (Sequencer1_8)
VANDREL_KEY (Sequencer1_4)
VANDREL_KEY (Sequencer1_2)
VANDREL_KEY (Sequencer1)
VANDREL_KEY (Sequencer2)
VANDREL_KEY (Sequencer4)
VANDREL_KEY (Sequencer8)

// Mode and sequencer transport
VANDREL_KEY (ROn)
VANDREL_KEY (RLen)
VANDREL_KEY (RPend)
VANDREL_KEY (RLoop)
VANDREL_KEY (RState)
VANDREL_KEY (RStart)
VANDREL_KEY (RStop)

// Follower of the main input
VANDREL_KEY (EVFsens)
VANDREL_KEY (EVFrange)
VANDREL_KEY (EVFattack)
VANDREL_KEY (EVFrelease)
VANDREL_KEY (EVFrangeS)
VANDREL_KEY (EVFrangeE)
VANDREL_KEY (EVFrangeU)

// Follower of the side chain
VANDREL_KEY (SCsens)
VANDREL_KEY (SCrange)
VANDREL_KEY (SCattack)
VANDREL_KEY (SCrelease)
VANDREL_KEY (SCrangeS)
VANDREL_KEY (SCrangeE)
VANDREL_KEY (SCrangeU)

// Sequencer range
VANDREL_KEY (SeqRange)
VANDREL_KEY (SeqRangeS)
VANDREL_KEY (SeqRangeE)

// Gate range
VANDREL_KEY (LiveRange)
VANDREL_KEY (LiveRangeS)
VANDREL_KEY (LiveRangeE)

// Gate triggers
VANDREL_KEY (TriggerPendulum)
VANDREL_KEY (TriggerLoop)
VANDREL_KEY (TriggerButton)
VANDREL_KEY (TriggerStart)
VANDREL_KEY (TriggerStop)

// Gate note values
VANDREL_KEY (Gate1_16)
VANDREL_KEY (Gate1_8)
VANDREL_KEY (Gate1_4)
VANDREL_KEY (Gate1_2)
VANDREL_KEY (Gate1)
VANDREL_KEY (Gate2)
VANDREL_KEY (Gate4)
VANDREL_KEY (Gate8)

// LFO mode
VANDREL_KEY (LFOModeWave)
VANDREL_KEY (LFOModeLength)
VANDREL_KEY (LFOModeLengthSync)
VANDREL_KEY (LFOModeSync)
VANDREL_KEY (LFOModeSmooth)
VANDREL_KEY (LFOModeAmount)
VANDREL_KEY (LFOModeAmountS)
VANDREL_KEY (LFOModeAmountE)
VANDREL_KEY (LFOModeAmountU)

// Effect switch suffix
VANDREL_KEY (Enbl)

// VFilter12
VANDREL_KEY (F12Cut)
VANDREL_KEY (F12Res)
VANDREL_KEY (F12Typ)
VANDREL_KEY (F12Mix)

// VFilter24
VANDREL_KEY (F24Cut)
VANDREL_KEY (F24Res)
VANDREL_KEY (F24Typ)
VANDREL_KEY (F24Mix)

// VPan
VANDREL_KEY (PanShap)
VANDREL_KEY (PanRatm)
VANDREL_KEY (PanRatf)
VANDREL_KEY (PanRats)
VANDREL_KEY (PanAmt)

// VBitcrusher
VANDREL_KEY (BcDepth)
VANDREL_KEY (BcRatio)
VANDREL_KEY (BcMix)

// VDelay
VANDREL_KEY (DelTm)
VANDREL_KEY (DelTf)
VANDREL_KEY (DelTs)
VANDREL_KEY (DelMix)
VANDREL_KEY (DelFb)
VANDREL_KEY (DelMode)
VANDREL_KEY (DelTone)

// VReverb
VANDREL_KEY (RevMix)
VANDREL_KEY (RevPre)
VANDREL_KEY (RevTone)
VANDREL_KEY (RevLen)

// VChorus
VANDREL_KEY (ChRate)
VANDREL_KEY (ChFdbk)
VANDREL_KEY (ChDep)
VANDREL_KEY (ChMix)

// VVintageChorus
VANDREL_KEY (VChRate)
VANDREL_KEY (VChSte)
VANDREL_KEY (VChDep)
VANDREL_KEY (VChMix)

// VFlanger
VANDREL_KEY (FlRatm)
VANDREL_KEY (FlRatf)
VANDREL_KEY (FlRats)
VANDREL_KEY (FlFdbk)
VANDREL_KEY (FlDep)
VANDREL_KEY (FlMix)

// VPhaser
VANDREL_KEY (PhaRatm)
VANDREL_KEY (PhaRatf)
VANDREL_KEY (PhaRats)
VANDREL_KEY (PhaFdbk)
VANDREL_KEY (PhaDep)
VANDREL_KEY (PhaMix)

// VCompressor
VANDREL_KEY (OttAmt)
VANDREL_KEY (OttGain)
VANDREL_KEY (OttGHi)
VANDREL_KEY (OttGMid)
VANDREL_KEY (OttGLo)
VANDREL_KEY (OttLmf)
VANDREL_KEY (OttMhf)

// VEq
VANDREL_KEY (EqAmt)
VANDREL_KEY (EqGain)
VANDREL_KEY (EqGHi)
VANDREL_KEY (EqGMid)
VANDREL_KEY (EqGLo)
VANDREL_KEY (EqLmf)
VANDREL_KEY (EqMhf)

// VSimpleCompressor
VANDREL_KEY (SCompAmt)
VANDREL_KEY (SCompGain)
VANDREL_KEY (SCompAtk)
VANDREL_KEY (SCompRel)
VANDREL_KEY (SCompThr)

// VShifter
VANDREL_KEY (ShPitch)
VANDREL_KEY (ShMix)
VANDREL_KEY (ShLfoa)
VANDREL_KEY (ShLfoSy)
VANDREL_KEY (ShLfoRf)
VANDREL_KEY (ShLfoRs)
VANDREL_KEY (ShSemi)

// VDistortion
VANDREL_KEY (DstPret)
VANDREL_KEY (DstDrv)
VANDREL_KEY (DstMix)
VANDREL_KEY (DstType)

// VNoise
VANDREL_KEY (NoiVol)
VANDREL_KEY (NoiCut)
VANDREL_KEY (NoiRes)
VANDREL_KEY (NoiFTyp)

// VTone
VANDREL_KEY (TonPit)
VANDREL_KEY (TonVol)
VANDREL_KEY (TonSpr)
VANDREL_KEY (TonType)

// VTremolo
VANDREL_KEY (TreShap)
VANDREL_KEY (TreRatm)
VANDREL_KEY (TreRatf)
VANDREL_KEY (TreRats)
VANDREL_KEY (TreAmt)

// VWide
VANDREL_KEY (WidAmt)
VANDREL_KEY (WidCut)

// VUtility
VANDREL_KEY (UtGain)
VANDREL_KEY (UtPan)

// VPump
VANDREL_KEY (PuRate)
VANDREL_KEY (PuAmt)
VANDREL_KEY (PuShp)
VANDREL_KEY (PuSmo)

// Global mix, output, limiter and MIDI
VANDREL_KEY (Safety)
VANDREL_KEY (DryWetMacro)
VANDREL_KEY (DryWetDyn)
VANDREL_KEY (DryWetDynS)
VANDREL_KEY (DryWetDynE)
VANDREL_KEY (OutMacro)
VANDREL_KEY (OutDyn)
VANDREL_KEY (OutDynS)
VANDREL_KEY (OutDynE)
VANDREL_KEY (MidiCCOnOff)
VANDREL_KEY (MidiLearnOnOff)

// VRetroVerb
VANDREL_KEY (RetroVMix)
VANDREL_KEY (RetroVTone)
VANDREL_KEY (RetroVDec)
VANDREL_KEY (RetroVMod)

// VWarp
VANDREL_KEY (WarpStretchFree)
VANDREL_KEY (WarpPitchCompensation)
VANDREL_KEY (WarpAmount)

// VShifterPlus
VANDREL_KEY (ShPitchPlus)
VANDREL_KEY (ShMixPlus)
VANDREL_KEY (ShLfoaPlus)
VANDREL_KEY (ShLfoSyPlus)
VANDREL_KEY (ShLfoRfPlus)
VANDREL_KEY (ShLfoRsPlus)
VANDREL_KEY (ShSemiPlus)

// VReverser
VANDREL_KEY (RevTm)
VANDREL_KEY (RevLkBackTf)
VANDREL_KEY (RevLkBackTs)
VANDREL_KEY (VerMix)
VANDREL_KEY (VerSmth)
VANDREL_KEY (VerPitch)

// VRepeater
VANDREL_KEY (ReptRepLengthFree)
VANDREL_KEY (ReptRepLengthSync)
VANDREL_KEY (ReptSmooth)
VANDREL_KEY (ReptLoopLengthIsSynced)
VANDREL_KEY (ReptGain)

// VSpeakerEmulation
VANDREL_KEY (SpEmulDryWet)
VANDREL_KEY (SpEmulGain)
VANDREL_KEY (SpEmulDark)
VANDREL_KEY (SpEmulBright)

// VModulatedFilterBank
VANDREL_KEY (ModFiltBnkAmt)
VANDREL_KEY (ModFiltBnkFreqIsSync)
VANDREL_KEY (ModFiltBnkFreqFree)
VANDREL_KEY (ModFiltBnkFreqSync)
VANDREL_KEY (ModFiltBnkSpr)
VANDREL_KEY (ModFiltBnkGain)
#undef VANDREL_KEY
} // namespace ParamIds
