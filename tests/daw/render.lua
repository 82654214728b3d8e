-- Step 2: insert the scanned module on the track, render at the defaults,
-- turn "3. GLOBAL OUTPUT" to -6 dB, render again and save the session.
io.stdout:setvbuf ("no")
package.path = os.getenv ("DAW_LUA_DIR") .. "/?.lua;" .. package.path
local c = require ("common")

c.openResults ("render")
c.startEngine()
c.require (load_session (c.sessionDir, c.sessionName) ~= nil, "the session loads")

local track = c.track()
c.require (track ~= nil and track:playlist():region_list():size() == 1, "the track holds the signal's region")
c.require (c.feedsMaster (track), "the track feeds the master bus")

local pluginType = (c.format == "VST3") and ARDOUR.PluginType.VST3 or ARDOUR.PluginType.LXVST
local proc = ARDOUR.LuaAPI.new_plugin (Session, c.pluginName, pluginType, "")
c.require (not proc:isnil(), "Ardour's plug-in list has the scanned " .. c.format .. " module")
c.require (track:add_processor_by_index (proc, 0, nil, true) == 0, "the plug-in is inserted on the track")
c.settle()

local _, insert = c.findInsert (track)
c.require (insert ~= nil and insert:plugin (0):get_info().type == pluginType, "the track's insert is the " .. c.format .. " module")
c.check (insert:input_streams():n_audio() == 2 and insert:output_streams():n_audio() == 2, "the insert runs stereo in, stereo out",
         insert:input_streams():n_audio() .. " in, " .. insert:output_streams():n_audio() .. " out")

for _, name in ipairs ({ "1. MACRO CONTROL", "2. GLOBAL MIX", "4. BYPASS" }) do
    c.check (c.findParameter (insert, name) ~= nil, "the host sees parameter \"" .. name .. "\"")
end
-- Switches are toggles and choices snap to their steps in Ardour's lanes and
-- controls; continuous values have no steps.
for _, expected in ipairs ({ { "Filter 24 Enable", true, 0 }, { "4. BYPASS", true, 0 }, { "Filter 24 Type", false, 4 },
                             { "Delay Length Sync Start", false, 13 }, { "Filter 24 Cutoff Start", false, 0 } }) do
    local name, toggled, steps = expected[1], expected[2], expected[3]
    local pd = c.findDescriptor (insert, name)
    c.check (pd ~= nil and pd.toggled == toggled and pd.rangesteps == steps,
             "Ardour steps \"" .. name .. "\" " .. (toggled and "as a switch" or (steps .. " steps")),
             pd and ("toggled " .. tostring (pd.toggled) .. ", " .. pd.rangesteps .. " steps") or "not found")
end

local output = c.findParameter (insert, "3. GLOBAL OUTPUT")
c.require (output ~= nil, "the host sees parameter \"3. GLOBAL OUTPUT\"")
local value = ARDOUR.LuaAPI.get_processor_param (proc, output)
c.check (math.abs (value - c.outputValue (0.0)) < 1e-6, "\"3. GLOBAL OUTPUT\" starts at 0 dB", "normalised " .. value)

local quiet = c.render ("default-quiet", 0, c.quietSamples)
c.compareToModel (quiet, 0.0, "the quiet sine at the defaults")

ARDOUR.LuaAPI.set_processor_param (proc, output, c.outputValue (-6.0))
c.settle()
local minus6 = c.render ("minus6-quiet", 0, c.quietSamples)
c.compareToModel (minus6, -6.0, "the quiet sine at -6 dB output")
if quiet and minus6 then
    local ratio = c.rms (minus6[1], c.settleSamples + 1, c.quietSamples) / c.rms (quiet[1], c.settleSamples + 1, c.quietSamples)
    c.check (math.abs (ratio - 0.5) < 0.01, "-6 dB output halves the quiet sine", string.format ("ratio %.4f", ratio))
end

c.check (Session:save_state ("", false, false, false, false, false), "the session is saved")
c.finish()
close_session()
