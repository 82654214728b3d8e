-- Step 5: one session through both formats by Ardour's export, which starts the
-- transport as a user's export does (a bounce starts it at 0 at once): two
-- seconds of pre-roll with the transport standing, then, when the chain reports
-- a latency, one engine cycle before 0 that Ardour 7.3 hands the VST3 module as
-- rolling at positions below 0 and the VST2 module as stopped at 0 (README).
-- Without a latency both formats must export the very same samples. With the
-- Distortion's latency the synced LFOs must meet the host's grid at 0 in both:
-- past the chain's first output samples, which Ardour feeds the VST2 module
-- while it stands, they agree to Ardour's rounding of that cycle's position.
-- The VST2 run compares its exports with the VST3 run's.
io.stdout:setvbuf ("no")
package.path = os.getenv ("DAW_LUA_DIR") .. "/?.lua;" .. package.path
local c = require ("common")

-- One case per run (DAW_CASE names it): the session tool often dies once an
-- exporter is freed, so each run exports once and ends with its results written.
-- A lead of one engine cycle (1024 samples) puts the synced LFOs 1e-2 and more apart.
local cases = {
    ["export-chain"] = { chain = "[22, 16, 0, 11, 13, -1, -1]", from = 1, tolerance = 0 },
    ["export-latent"] = { chain = "[16, 0, 4, -1, -1, -1, -1]", from = math.floor (0.005 * c.rate) + 1, tolerance = 1e-3 },
}
local name = os.getenv ("DAW_CASE")
local case = cases[name]
assert (case, "no export case " .. tostring (name))

c.openResults (name)
c.loadChainSession (case.chain)

local mine = c.export (name, 0, c.quietSamples)
if mine then
    c.check (c.allFinite (mine) and c.rms (mine[1], 1, c.quietSamples) > 0.001, "the chain sounds",
             string.format ("RMS %.4f", c.rms (mine[1], 1, c.quietSamples)))
end

if c.format == "VST2" then
    local vst3, err = c.readRenderFrom (os.getenv ("DAW_VST3_WORK"), name)
    local difference = c.maxDifference (vst3, mine, case.from)
    c.check (vst3 ~= nil and difference <= case.tolerance,
             "the VST3 and VST2 modules export " .. name .. " alike"
             .. (case.from > 1 and string.format (" from sample %d on", case.from - 1) or ""),
             vst3 and string.format ("largest difference %.2e", difference) or err)
end

c.finish()
close_session()
