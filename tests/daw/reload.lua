-- Step 3, in a fresh Ardour: reload the saved session, render again and
-- compare with the render made before saving; then 0 dB output and the
-- loud part, which the safety limiter must hold under its ceiling.
io.stdout:setvbuf ("no")
package.path = os.getenv ("DAW_LUA_DIR") .. "/?.lua;" .. package.path
local c = require ("common")

c.openResults ("reload")
c.startEngine()
c.require (load_session (c.sessionDir, c.sessionName) ~= nil, "the saved session loads")

local track = c.track()
c.require (track ~= nil, "the track is restored")
c.require (c.feedsMaster (track), "the track still feeds the master bus")
local proc, insert = c.findInsert (track)
c.require (proc ~= nil, "the " .. c.format .. " insert is restored")

local output = c.findParameter (insert, "3. GLOBAL OUTPUT")
c.require (output ~= nil, "the host sees parameter \"3. GLOBAL OUTPUT\"")
local value = ARDOUR.LuaAPI.get_processor_param (proc, output)
c.check (math.abs (value - c.outputValue (-6.0)) < 1e-6, "\"3. GLOBAL OUTPUT\" is still -6 dB", "normalised " .. value)

local before = c.readRender ("minus6-quiet")
local after = c.render ("reloaded-quiet", 0, c.quietSamples)
c.compareToModel (after, -6.0, "the quiet sine at -6 dB after reload")
local difference = c.maxDifference (before, after, c.settleSamples + 1)
c.check (difference <= 1e-6, "the render after reload equals the render before saving", string.format ("largest difference %.2e", difference))

ARDOUR.LuaAPI.set_processor_param (proc, output, c.outputValue (0.0))
c.settle()
local loud = c.render ("default-loud", c.loudStart, c.loudSamples)
if loud and c.check (#loud == 2 and #loud[1] == c.loudSamples, "the loud sine: rendered, stereo, full length") then
    c.check (c.allFinite (loud), "the loud sine: every sample finite")
    local peak = 0
    for ch = 1, 2 do
        for i = 1, #loud[ch] do peak = math.max (peak, math.abs (loud[ch][i])) end
    end
    -- Below the ceiling, but not silenced or bypassed on the way.
    c.check (peak <= c.ceiling + 1e-4 and peak > 0.5, "the loud sine peaks at or under the limiter's ceiling", string.format ("peak %.4f", peak))
end

c.finish()
close_session()
