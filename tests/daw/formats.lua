-- Step 4: one session through both formats. The session the render step saved
-- gets a chain in its plug-in state: the Reverser, the effects whose phase
-- follows the host (Tremolo, Autopan and Phaser synced, Pump) and Distortion.
-- It renders twice, which must give the same samples; then with the macro
-- automated. The VST2 run compares both renders with the VST3 run's.
io.stdout:setvbuf ("no")
package.path = os.getenv ("DAW_LUA_DIR") .. "/?.lua;" .. package.path
local c = require ("common")

c.openResults ("formats")

local proc, insert = c.loadChainSession ("[22, 16, 0, 11, 13, 4, -1]")

local first = c.render ("chain-1", 0, c.quietSamples)
c.settle()
local second = c.render ("chain-2", 0, c.quietSamples)
if first and second then
    c.check (c.allFinite (first) and c.rms (first[1], 1, c.quietSamples) > 0.001, "the chain sounds", string.format ("RMS %.4f", c.rms (first[1], 1, c.quietSamples)))
    local difference = c.maxDifference (first, second, 1)
    c.check (difference == 0, "the chain renders the same twice, synced effects and all", string.format ("largest difference %.2e", difference))
end

-- The macro rises from 0.2 to 0.8 over eight cycles, then holds. Ardour 7.3
-- bounces in cycles of 8192 samples and hands a VST3 plug-in the value the
-- automation reaches at the end of each cycle, a VST2 plug-in the value at its
-- start: the VST3 run automates one cycle later, so that both modules receive
-- the same values in the same cycles. Ardour evaluates the ramp in musical time,
-- which puts the values of the shifted ramp up to 1e-4 apart, so the renders are
-- held to a tolerance far below what one cycle's lead makes (3e-2).
local bounceCycle = 8192
local lead = (c.format == "VST3") and bounceCycle or 0
local macro, _, macroNumber = c.findParameter (insert, "1. MACRO CONTROL")
local list, curve = ARDOUR.LuaAPI.plugin_automation (proc, macro)
list:clear_list()
curve:add (Temporal.timepos_t (lead), 0.2, false, false)
curve:add (Temporal.timepos_t (lead + 8 * bounceCycle), 0.8, false, false)
proc:to_automatable():automation_control (Evoral.Parameter (ARDOUR.AutomationType.PluginAutomation, 0, macroNumber), false)
    :set_automation_state (ARDOUR.AutoState.Play)
c.settle()
local automated = c.render ("macro-automated", 0, c.quietSamples)

if c.format == "VST2" then
    local vst3Work = os.getenv ("DAW_VST3_WORK")
    for _, case in ipairs ({ { "chain-1", first, 0 }, { "macro-automated", automated, 1e-4 } }) do
        local name, mine, tolerance = case[1], case[2], case[3]
        local vst3, err = c.readRenderFrom (vst3Work, name)
        local difference = c.maxDifference (vst3, mine, 1)
        c.check (vst3 ~= nil and difference <= tolerance, "the VST3 and VST2 modules render " .. name .. " alike",
                 vst3 and string.format ("largest difference %.2e", difference) or err)
    end
end

c.finish()
close_session()
