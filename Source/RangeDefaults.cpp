/*
 * Answers which value a knob's handle resets to, from a fixed list of rows that each join a
 * parameter base, a handle and a number. The first call turns the rows into a map keyed by the
 * joined id, and later calls share that map. Lookups go through find, which reports a missing key
 * as no value, so the caller can fall back to the parameter's own default. The numbers are not
 * normalised positions: a cutoff row runs from 20 to 22000. Nothing changes the map once it is
 * built, so calls may come in any order.
 */
#include "RangeDefaults.h"
#include "Parameters.h"
#include "PluginHelpers.h"

namespace RangeDefaults
{

// The reference stays valid until the program's statics are destroyed, so callers may keep it
// instead of copying the map.
const std::map<juce::String, float>& table()
{
    // The lambda runs on the first call, and the language makes other threads wait until it has
    // finished. Building this late also avoids depending on the order in which globals are
    // constructed, as long as no global's constructor calls table().
    static const auto values = []
    {
        using namespace ParamIds;
        // The base is held by reference, which is enough because the rows live only while the
        // lambda runs; the map gets its own key strings from PID.
        struct Row { const juce::String& base; ParameterSuffix handle; float value; };
        // A base need not have all three handles. PanRatf has only Start and End, so its Static
        // handle gets no value from find, while SCompThr has only Static. Adding a row therefore
        // changes what that handle resets to, and removing one hands it back to the parameter's
        // default.
        const Row rows[] {
            { PanRatf, Start, 0.1f }, { PanRatf, End, 100.0f },
            { PanAmt, Start, 0.0f }, { PanAmt, End, 0.0f }, { PanAmt, Static, 0.0f },
            { BcMix, Start, 0.0f }, { BcMix, End, 100.0f },
            { ChMix, Start, 0.0f }, { ChMix, End, 100.0f },
            { ChRate, Start, 0.1f }, { ChRate, End, 10.0f },
            { ChDep, Start, 0.0f }, { ChDep, End, 100.0f },
            { ChFdbk, Start, 0.0f }, { ChFdbk, End, 100.0f }, { ChFdbk, Static, 50.0f },
            { DelMix, Start, 0.0f }, { DelMix, End, 100.0f },
            { DelFb, Start, 0.0f }, { DelFb, End, 100.0f }, { DelFb, Static, 50.0f },
            { DelTs, Start, 3.0f }, { DelTs, End, 8.0f }, { DelTs, Static, 7.0f },
            { DelTf, Start, 0.01f }, { DelTf, End, 2.0f },
            { DstMix, Start, 0.0f }, { DstMix, End, 100.0f },
            { DstDrv, Start, 0.0f }, { DstDrv, End, 40.0f }, { DstDrv, Static, 20.0f },
            { F12Mix, Start, 0.0f }, { F12Mix, End, 100.0f },
            { F12Res, Start, 0.1f }, { F12Res, End, 2.0f }, { F12Res, Static, 0.71f },
            { F12Cut, Start, 20.0f }, { F12Cut, End, 22000.0f }, { F12Cut, Static, 22000.0f },
            { F24Mix, Start, 0.0f }, { F24Mix, End, 100.0f },
            { F24Res, Start, 0.1f }, { F24Res, End, 2.0f }, { F24Res, Static, 0.71f },
            { F24Cut, Start, 20.0f }, { F24Cut, End, 22000.0f }, { F24Cut, Static, 22000.0f },
            { NoiRes, Start, 0.1f }, { NoiRes, End, 2.0f }, { NoiRes, Static, 0.71f },
            { NoiCut, Start, 20.0f }, { NoiCut, End, 22000.0f }, { NoiCut, Static, 22000.0f },
            { NoiVol, Start, -30.0f }, { NoiVol, End, -12.0f }, { NoiVol, Static, -12.0f },
            { TonVol, Start, -30.0f }, { TonVol, End, -12.0f }, { TonVol, Static, -12.0f },
            { TonPit, Start, 21.0f }, { TonPit, End, 108.0f }, { TonPit, Static, 48.0f },
            { TonSpr, Start, 0.0f }, { TonSpr, End, 100.0f }, { TonSpr, Static, 50.0f },
            { FlMix, Start, 0.0f }, { FlMix, End, 100.0f },
            { FlFdbk, Start, 0.0f }, { FlFdbk, End, 100.0f }, { FlFdbk, Static, 50.0f },
            { FlRatf, Start, 0.1f }, { FlRatf, End, 10.0f },
            { FlDep, Start, 0.0f }, { FlDep, End, 100.0f },
            { OttAmt, Start, 0.0f }, { OttAmt, End, 100.0f },
            { EqAmt, Start, 0.0f }, { EqAmt, End, 100.0f },
            { SCompAmt, Start, 0.0f }, { SCompAmt, End, 100.0f },
            { SCompThr, Static, -20.0f },
            { PhaMix, Start, 0.0f }, { PhaMix, End, 100.0f },
            { PhaRatf, Start, 0.1f }, { PhaRatf, End, 10.0f },
            { PhaDep, Start, 0.0f }, { PhaDep, End, 100.0f },
            { PhaFdbk, Start, 0.0f }, { PhaFdbk, End, 100.0f }, { PhaFdbk, Static, 50.0f },
            { ShMix, Start, 0.0f }, { ShMix, End, 100.0f },
            { ShLfoRf, Start, 0.1f }, { ShLfoRf, End, 10.0f },
            { ShLfoa, Start, 0.0f }, { ShLfoa, End, 100.0f },
            { PuRate, Static, 2.0f },
            { PuAmt, Start, 0.0f }, { PuAmt, End, 100.0f }, { PuAmt, Static, 50.0f },
            { PuSmo, Start, 0.0f }, { PuSmo, End, 100.0f },
            { RevMix, Start, 0.0f }, { RevMix, End, 100.0f },
            { RevLen, Start, 0.0f }, { RevLen, End, 100.0f },
            { WidAmt, Start, 100.0f }, { WidAmt, End, 400.0f },
            { WidCut, Start, 10.0f }, { WidCut, End, 20000.0f },
            { TreAmt, Start, 0.0f }, { TreAmt, End, 0.0f },
            { TreRatf, Start, 0.1f }, { TreRatf, End, 100.0f },
            { TreRats, Start, 0.0f }, { TreRats, End, 12.0f }, { TreRats, Static, 9.0f },
            { UtPan, Start, 0.0f }, { UtPan, End, 0.0f },
            { RetroVMix, Start, 0.0f }, { RetroVMix, End, 100.0f },
            { RetroVTone, Static, 0.0f },
            { RetroVDec, Start, 0.0f }, { RetroVDec, End, 100.0f }, { RetroVDec, Static, 50.0f },
            { RetroVMod, End, 50.0f }, { RetroVMod, Static, 0.0f },
            { WarpStretchFree, Static, 1.0f },
            { WarpAmount, Start, 0.0f }, { WarpAmount, End, 100.0f }, { WarpAmount, Static, 0.0f },
            { WarpPitchCompensation, Start, 50.0f }, { WarpPitchCompensation, End, 50.0f }, { WarpPitchCompensation, Static, 50.0f },
            { VerMix, Start, 0.0f }, { VerMix, End, 100.0f }, { VerMix, Static, 100.0f },
            { RevLkBackTf, Start, 3.0f }, { RevLkBackTf, End, 8.0f }, { RevLkBackTf, Static, 7.0f },
            { RevLkBackTs, End, 8.0f }, { RevLkBackTs, Static, 8.0f },
            { VerSmth, Start, 0.0f }, { VerSmth, End, 100.0f }, { VerSmth, Static, 0.0f },
            { ReptRepLengthFree, Start, 0.05f }, { ReptRepLengthFree, End, 100.0f }, { ReptRepLengthFree, Static, 0.1f },
            { ReptRepLengthSync, Start, 0.0f }, { ReptRepLengthSync, End, 8.0f }, { ReptRepLengthSync, Static, 7.0f },
            { ReptGain, Start, 0.0f }, { ReptGain, End, 100.0f }, { ReptGain, Static, 0.0f },
            { ReptSmooth, Start, 0.0f }, { ReptSmooth, End, 100.0f }, { ReptSmooth, Static, 0.0f },
            { ModFiltBnkAmt, Start, 0.0f }, { ModFiltBnkAmt, End, 100.0f },
            { ModFiltBnkFreqFree, End, 30.0f }, { ModFiltBnkFreqFree, Static, 1.0f },
            { ModFiltBnkFreqSync, Start, 3.0f }, { ModFiltBnkFreqSync, End, 7.0f }, { ModFiltBnkFreqSync, Static, 7.0f },
            { ModFiltBnkSpr, Start, 0.0f }, { ModFiltBnkSpr, End, 100.0f }, { ModFiltBnkSpr, Static, 50.0f },
            { ModFiltBnkGain, Start, 0.005f }, { ModFiltBnkGain, End, 2.0f }, { ModFiltBnkGain, Static, 8.0f },
            { VChRate, Start, 0.1f }, { VChRate, End, 10.0f },
            { VChDep, Start, 0.0f }, { VChDep, End, 100.0f },
            { VChSte, Start, 0.0f }, { VChSte, End, 100.0f }, { VChSte, Static, 100.0f },
            { VChMix, Start, 0.0f }, { VChMix, End, 100.0f }, { VChMix, Static, 100.0f },
            { ShMixPlus, Start, 0.0f },
            { ShLfoRsPlus, End, 12.0f }, { ShLfoRsPlus, Static, 6.0f },
            { SpEmulGain, End, 100.0f },
            { SpEmulDryWet, Start, 0.0f },
        };

        // Filled as a local so that the finished map can become the const static in one step; no
        // caller can see it partly built.
        std::map<juce::String, float> t;
        // PID makes the key the same way as for the parameters, so the row F12Cut, Static, 22000
        // is found under that base's id plus "C". emplace keeps the first entry of a key: a second
        // row for the same base and handle would be dropped silently.
        for (const auto& row : rows)
            t.emplace (PluginHelpers::PID (row.base, row.handle), row.value);
        return t;
    }();
    return values;
}

// The key must be the complete id with its handle suffix; a base id alone matches no reset value
// meant for its handles.
std::optional<float> find (const juce::String& key)
{
    const auto& t = table();
    // Uses the map's find because operator[] would insert a 0 for an unknown key, and cannot be
    // called on a const map.
    const auto it = t.find (key);
    // Absence needs its own result, since 0 is a real reset value in many rows, such as PanAmt at
    // Start.
    if (it == t.end())
        return std::nullopt;
    // The number is copied out, so the result does not refer to the table.
    return it->second;
}

} // namespace RangeDefaults
