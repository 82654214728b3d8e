/*
 * Turns an effect id into a ready view. A static table holds one row per effect with its knobs,
 * labels, glyphs, tails setting and display parameters. getEffectViewLayout flattens a row into
 * parallel lists, makeView picks the view class and looks up the display's parameters, and
 * createEffectView joins the two by handing the lists to the new view's initialize. The row's
 * position is the effect's id, so the table and the ProcessorId values must change together.
 */
#include "EffectViewFactory.h"
#include "CompressorPlusView.h"
#include "CompressorView.h"
#include "DelayView.h"
#include "UtilityView.h"
#include "ViewIcons.h"
#include "Source/Parameters.h"
#include <algorithm>

namespace
{
// Names a glyph set without choosing a theme, so one table entry serves both the light and the
// dark list; iconSet resolves it later.
enum class Icons { none, filter, wave, oscillator, distortion, speed };

// Filled by position from the table's braces, so the member order matters. The defaults let a
// plain knob stop after its label: { PanAmt, "Amount" } has no glyphs and is not static.
struct Slot
{
    juce::String id;    // one id, or "free,sync,switch" for a free/sync pair
    // Not owned: the table passes string literals, which live as long as the program.
    const char* label;
    Icons icons = Icons::none;
    // Comes after icons, so a static slot without glyphs must still spell out Icons::none, as
    // Pump's "Length" does.
    bool isStatic = false;
};

// Also filled by position: a row with display ids has to state its tails value first, even when
// that is noTails.
struct Row
{
    std::vector<Slot> slots;
    int tails = EffectView::noTails;
    // Listed in the order in which makeView passes the parameters to the display view's
    // constructor; reordering them would bind handles to the wrong parameters.
    std::vector<juce::String> displayIds {};
};

/** The id of a free/sync slot: the free-running knob, the tempo-synced knob and their switch. */
juce::String freeSync (const juce::String& free, const juce::String& sync, const juce::String& switchId)
{
    // The order is fixed as free, sync, switch: "a", "b" and "c" give "a,b,c", which travels as
    // the single id of one slot.
    return free + "," + sync + "," + switchId;
}

// One row per ProcessorId, in catalogue order.
const std::vector<Row>& table()
{
    using namespace ParamIds;
    // Built once, on the first call, and shared by reference afterwards. The numbers in the row
    // comments are for the reader only; a row inserted in the middle shifts the id of each row
    // after it.
    static const std::vector<Row> rows {
        /* 0 Autopan */        { { { PanShap, "Shape", Icons::wave }, { freeSync (PanRatf, PanRats, PanRatm), "Rate" }, { PanAmt, "Amount" } } },
        /* 1 Bitcrusher */     { { { BcDepth, "Bitcrush" }, { BcRatio, "Rate" }, { BcMix, "Mix" } } },
        /* 2 Digital Chorus */ { { { ChRate, "Rate" }, { ChDep, "Depth" }, { ChFdbk, "Feedback" }, { ChMix, "Mix" } } },
        /* 3 Delay */          { { { freeSync (DelTf, DelTs, DelTm), "Length" }, { DelTone, "Tone" }, { DelFb, "Feedback" }, { DelMix, "Mix" } },
                                 EffectView::tailsBySlot0 },
        /* 4 Distortion */     { { { DstType, "Type", Icons::distortion }, { DstPret, "Tone" }, { DstDrv, "Drive" }, { DstMix, "Mix" } } },
        /* 5 Filter 12 */      { { { F12Typ, "Type", Icons::filter }, { F12Cut, "Cutoff" }, { F12Res, "Resonance" }, { F12Mix, "Mix" } } },
        /* 6 Filter 24 */      { { { F24Typ, "Type", Icons::filter }, { F24Cut, "Cutoff" }, { F24Res, "Resonance" }, { F24Mix, "Mix" } } },
        /* 7 Flanger */        { { { freeSync (FlRatf, FlRats, FlRatm), "Rate" }, { FlDep, "Depth" }, { FlFdbk, "Feedback" }, { FlMix, "Mix" } } },
        /* 8 Noise */          { { { NoiFTyp, "Filter Type", Icons::filter }, { NoiCut, "Cutoff" }, { NoiRes, "Resonance" }, { NoiVol, "Gain" } } },
        /* 9 OSC */            { { { TonType, "Waveform", Icons::oscillator }, { TonSpr, "Spread" }, { TonPit, "Pitch" }, { TonVol, "Gain" } } },
        /* 10 OTT */           { { { OttGain, "Gain" }, { OttAmt, "Amount" } }, EffectView::noTails,
                                 { OttGLo, OttLmf, OttGMid, OttMhf, OttGHi } },
        /* 11 Phaser */        { { { freeSync (PhaRatf, PhaRats, PhaRatm), "Rate" }, { PhaDep, "Depth" }, { PhaFdbk, "Feedback" }, { PhaMix, "Mix" } } },
        /* 12 Pitch */         { { { ShPitch, "Pitch" }, { freeSync (ShLfoRf, ShLfoRs, ShLfoSy), "LFO Rate" }, { ShLfoa, "LFO Depth" }, { ShMix, "Mix" } } },
        /* 13 Pump */          { { { PuRate, "Length", Icons::none, true }, { PuSmo, "Smooth" }, { PuShp, "Shape" }, { PuAmt, "Amount" } } },
        /* 14 Reverb */        { { { RevLen, "Length" }, { RevTone, "Tone" }, { RevPre, "Size", Icons::none, true }, { RevMix, "Mix" } },
                                 EffectView::tailsBySlot0 },
        /* 15 Spread */        { { { WidCut, "Lo Preserve" }, { WidAmt, "Amount" } } },
        /* 16 Tremolo */       { { { TreShap, "Shape", Icons::wave }, { freeSync (TreRatf, TreRats, TreRatm), "Rate" }, { TreAmt, "Amount" } } },
        /* 17 Utility */       { { { UtPan, "Pan" }, { UtGain, "Gain" } } },
        /* 18 Retro Reverb */  { { { RetroVDec, "Decay" }, { RetroVTone, "Tone" }, { RetroVMod, "Modulation" }, { RetroVMix, "Mix" } },
                                 EffectView::tailsBySlot0 },
        /* 19 Comp */          { { { SCompGain, "Gain" }, { SCompAmt, "Mix" } }, EffectView::noTails,
                                 { SCompAtk, SCompThr, SCompRel } },
        /* 20 Warp */          { { { WarpStretchFree, "Speed" }, { WarpPitchCompensation, "Stretch" }, { WarpAmount, "Mix" } } },
        /* 21 Pitch+ */        { { { ShPitchPlus, "Pitch" }, { freeSync (ShLfoRfPlus, ShLfoRsPlus, ShLfoSyPlus), "LFO Rate" }, { ShLfoaPlus, "LFO Depth" },
                                   { ShMixPlus, "Mix" } } },
        /* 22 Reverser */      { { { VerPitch, "Speed", Icons::speed }, { freeSync (RevLkBackTf, RevLkBackTs, RevTm), "Memory" }, { VerSmth, "Smoothing" },
                                   { VerMix, "Mix" } },
                                 EffectView::tailsBySlot0 },
        /* 23 Loop */          { { { freeSync (ReptRepLengthFree, ReptRepLengthSync, ReptLoopLengthIsSynced), "Length" }, { ReptSmooth, "Smooth" },
                                   { ReptGain, "Mix" } } },
        /* 24 Speaker */       { { { SpEmulDark, "Low" }, { SpEmulBright, "High" }, { SpEmulGain, "Drive" }, { SpEmulDryWet, "Mix" } } },
        /* 25 Analog Chorus */ { { { VChRate, "Rate" }, { VChDep, "Depth" }, { VChSte, "Stereo +" }, { VChMix, "Mix" } } },
        /* 26 EQ */            { { { EqGain, "Gain" }, { EqAmt, "Mix" } }, EffectView::noTails,
                                 { EqGLo, EqLmf, EqGMid, EqMhf, EqGHi } },
        /* 27 Mod Filter */    { { { ModFiltBnkSpr, "Spread" }, { ModFiltBnkGain, "Resonance" },
                                   { freeSync (ModFiltBnkFreqFree, ModFiltBnkFreqSync, ModFiltBnkFreqIsSync), "Rate" }, { ModFiltBnkAmt, "Mix" } } },
    };
    // Compares the count only, and only in debug builds; two swapped rows would pass, so the order
    // has to be checked by eye.
    jassert (rows.size() == (size_t) NumProcessorIds);
    return rows;
}

// Gives a borrowed pointer to a set held by ViewIcons, or null for a slot without choice glyphs.
const EffectView::IconSet* iconSet (Icons icons, bool dark)
{
    // There is no default case, so compilers that warn about unhandled enumerators can point out a
    // new one here.
    switch (icons)
    {
        case Icons::filter:     return &ViewIcons::filterTypes (dark);
        case Icons::wave:       return &ViewIcons::waveShapes (dark);
        case Icons::oscillator: return &ViewIcons::oscillatorShapes (dark);
        case Icons::distortion: return &ViewIcons::distortionTypes (dark);
        // Takes no theme, so the light and the dark list get the result of the same call.
        case Icons::speed:      return &ViewIcons::speedMarker();
        case Icons::none:       return nullptr;
    }
    return nullptr;
}
} // namespace

// Entry i of the five slot lists describes the same slot, so each pass of the loop has to add
// exactly one entry to each of them.
EffectViewLayout getEffectViewLayout (int id)
{
    EffectViewLayout layout;
    // Accepts 0 up to NumProcessorIds - 1. For -1, or for NumProcessorIds itself, the default
    // layout goes back with empty lists and noTails, and the table is not indexed.
    if (! juce::isPositiveAndBelow (id, (int) NumProcessorIds))
        return layout;

    const auto& row = table()[(size_t) id];
    for (const auto& slot : row.slots)
    {
        layout.parameterIds.add (slot.id);
        layout.labels.add (slot.label);
        // A slot without glyphs adds a null instead of being skipped, which keeps the indexes
        // aligned: Tremolo gives its wave set, null, null.
        layout.lightIcons.push_back (iconSet (slot.icons, false));
        layout.darkIcons.push_back (iconSet (slot.icons, true));
        layout.staticFlags.push_back (slot.isStatic);
    }
    layout.tailsPosition = row.tails;
    // Independent of the slots in number and order: row 10 has two slots but five display ids.
    for (const auto& displayId : row.displayIds)
        layout.displayIds.add (displayId);
    return layout;
}

namespace
{
/** The view class of an effect, its display bound to the display's parameters. */
std::unique_ptr<EffectView> makeView (ProcessorId id, Vandrel& processor, const juce::StringArray& displayIds)
{
    // These two view classes need only the processor, so they return before the parameter lookup.
    if (id == Delay)
        return std::make_unique<DelayView> (processor);
    if (id == Utility)
        return std::make_unique<UtilityView> (processor);

    // The pointers are not owned. A failed lookup stays in the list as null, so positions still
    // match the ids and the check below can find it.
    std::vector<juce::RangedAudioParameter*> display;
    for (const auto& displayId : displayIds)
        display.push_back (processor.getParameterMap().getParameter (displayId));
    // Every display id is registered by its effect; a missing one leaves the knobs without the display.
    const bool complete = std::find (display.begin(), display.end(), nullptr) == display.end();
    // An effect without display ids passes too, as an empty list contains no null.
    jassert (complete);

    // The size test protects the fixed indexes 0 to 4, and the list order becomes the argument
    // order.
    if (complete && (id == Compressor || id == Eq) && display.size() == 5)
        return std::make_unique<CompressorView> (processor, *display[0], *display[1], *display[2], *display[3], *display[4]);
    if (complete && id == SimpleCompressor && display.size() == 3)
        return std::make_unique<CompressorPlusView> (processor, *display[0], *display[1], *display[2]);
    // Reached by effects without a special view, by ids outside the table and by a display whose
    // parameters are incomplete; the knobs still work from the slot lists.
    return std::make_unique<EffectView> (processor);
}
} // namespace

EffectView* createEffectView (ProcessorId id, Vandrel& processor)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());

    // The layout alone does not tell the view that the id was unknown, so initialize gets -1 in
    // that case, along with the empty lists.
    const bool known = juce::isPositiveAndBelow ((int) id, (int) NumProcessorIds);
    const auto layout = getEffectViewLayout ((int) id);
    auto view = makeView (id, processor, layout.displayIds);
    view->initialize (known ? (int) id : -1, layout.parameterIds, layout.labels, layout.lightIcons, layout.darkIcons,
                      layout.staticFlags, layout.tailsPosition);
    // Until here the unique_ptr deletes the view if initialize throws; from here on the caller
    // must delete it.
    return view.release();
}
