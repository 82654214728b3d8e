-- Shared by setup.lua, render.lua, reload.lua, formats.lua and export.lua, which ardour7-lua runs headless.
-- Everything comes in through the environment that scripts/daw-test.sh sets.

local M = {}

M.rate = 48000
M.format = os.getenv ("DAW_FORMAT")          -- "VST3" or "VST2"
M.work = os.getenv ("DAW_WORK")              -- this format's temporary folder
M.sessionDir = M.work .. "/daw-test"
M.sessionName = "daw-test"
M.trackName = "Tone"
M.pluginName = "Vandrel 2"

-- The test signal: a quiet part, silence, then a loud part; a different
-- frequency per channel so a swapped or summed pair shows. The silence keeps
-- the loud part out of the quiet renders, whose limiter would otherwise
-- recover from it for seconds.
M.quietSeconds = 2.0
M.gapSeconds = 1.0
M.loudSeconds = 1.0
M.quietAmp = 0.1                             -- -20 dBFS
M.loudAmp = 1.0                              -- 0 dBFS
M.freqs = { 1000.0, 1500.0 }

M.quietSamples = math.floor (M.quietSeconds * M.rate)
M.loudStart = M.quietSamples + math.floor (M.gapSeconds * M.rate)
M.loudSamples = math.floor (M.loudSeconds * M.rate)

-- What the processor does to a quiet signal at the defaults (an empty chain,
-- 100 % wet, 0 dB output): the safety limiter's clipper, 0.828 tanh (g x),
-- with the detector's 2 dB make-up as g while the level stays under its
-- -3 dB threshold. A -20 dBFS sine so comes out 1.038 times louder (RMS).
M.ceiling = 0.828
M.makeup = 10 ^ (2 / 20)
M.modelTolerance = 2e-5

-- Every render is compared after the start-up: the limiter's switch-on
-- crossfade (0.12 s) and the transport's declick both lie before it.
M.settleSamples = math.floor (0.25 * M.rate)

--============================================================================
-- Results: one line per check, then "end"; the shell script reads this file,
-- so a crash while Ardour closes the session cannot hide a result.

local results = nil
local failures = 0

function M.openResults (name)
    results = assert (io.open (M.work .. "/" .. name .. ".results", "w"))
end

function M.check (ok, what, detail)
    local line = (ok and "ok   " or "FAIL ") .. what .. (detail and ("  (" .. detail .. ")") or "")
    print (line)
    results:write (line, "\n")
    results:flush ()
    if not ok then failures = failures + 1 end
    return ok
end

-- A check whose failure makes the rest of the run meaningless.
function M.require (ok, what, detail)
    if not M.check (ok, what, detail) then
        M.finish()
        error ("stopping: " .. what)
    end
end

function M.finish()
    results:write ("end ", failures, "\n")
    results:close()
    results = nil
end

--============================================================================
-- Mono 32-bit float WAV files, the session's native format.

function M.writeWav (path, samples)
    local n = #samples
    local f = assert (io.open (path, "wb"))
    f:write ("RIFF", string.pack ("<I4", 36 + 4 * n), "WAVE")
    f:write ("fmt ", string.pack ("<I4I2I2I4I4I2I2", 16, 3, 1, M.rate, 4 * M.rate, 4, 32))
    f:write ("data", string.pack ("<I4", 4 * n))
    local chunk = {}
    for i = 1, n do
        chunk[#chunk + 1] = string.pack ("<f", samples[i])
        if #chunk == 4096 or i == n then
            f:write (table.concat (chunk))
            chunk = {}
        end
    end
    f:close()
end

-- Reads a 32-bit float WAV, as writeWav writes it;
-- returns { channel1, channel2, ... }, or nil and a reason.
function M.readWav (path)
    local f = io.open (path, "rb")
    if not f then return nil, "cannot open " .. path end
    local data = f:read ("a")
    f:close()
    if data:sub (1, 4) ~= "RIFF" or data:sub (9, 12) ~= "WAVE" then return nil, "not a WAV file" end

    local pos, channels = 13, nil
    while pos + 8 <= #data do
        local id, size = data:sub (pos, pos + 3), string.unpack ("<I4", data, pos + 4)
        local body = pos + 8
        if id == "fmt " then
            local format, n, _, _, _, bits = string.unpack ("<I2I2I4I4I2I2", data, body)
            if format == 0xFFFE then format = string.unpack ("<I2", data, body + 24) end
            if format ~= 3 or bits ~= 32 then return nil, "not 32-bit float" end
            channels = n
        elseif id == "data" then
            if not channels then return nil, "data before fmt" end
            local frames = math.min (size, #data - body + 1) // (4 * channels)
            local out = {}
            for c = 1, channels do out[c] = {} end
            local p = body
            for i = 1, frames do
                for c = 1, channels do
                    out[c][i], p = string.unpack ("<f", data, p)
                end
            end
            return out
        end
        pos = body + size + (size % 2)
    end
    return nil, "no data chunk"
end

-- The input of channel ch (1 or 2) as the session reads it: float32 samples.
function M.signal (ch)
    local w = 2 * math.pi * M.freqs[ch] / M.rate
    local x = {}
    for i = 1, M.loudStart + M.loudSamples do
        local a = 0
        if i <= M.quietSamples then a = M.quietAmp elseif i > M.loudStart then a = M.loudAmp end
        x[i] = string.unpack ("<f", string.pack ("<f", a * math.sin (w * (i - 1))))
    end
    return x
end

function M.isFinite (x)
    return x == x and x ~= math.huge and x ~= -math.huge
end

local function tanh (x)
    return 1 - 2 / (math.exp (2 * x) + 1)
end

function M.rms (x, from, to)
    local sum = 0
    for i = from, to do sum = sum + x[i] * x[i] end
    return math.sqrt (sum / (to - from + 1))
end

function M.allFinite (render)
    for _, x in ipairs (render) do
        for i = 1, #x do
            if not M.isFinite (x[i]) then return false, i end
        end
    end
    return true
end

-- Checks a render of the quiet part [0, quietSamples) against the model at
-- the given "3. GLOBAL OUTPUT" in dB.
function M.compareToModel (render, outputDb, what)
    if not M.check (render ~= nil and #render == 2 and #render[1] == M.quietSamples, what .. ": rendered, stereo, full length") then
        return
    end
    M.check (M.allFinite (render), what .. ": every sample finite")

    local gain = M.makeup * 10 ^ (outputDb / 20)
    local worst, ratio = 0, {}
    for ch = 1, 2 do
        local x, y = M.signal (ch), render[ch]
        local model = {}
        for i = M.settleSamples + 1, M.quietSamples do
            model[i] = M.ceiling * tanh (gain * x[i])
            worst = math.max (worst, math.abs (y[i] - model[i]))
        end
        ratio[ch] = M.rms (y, M.settleSamples + 1, M.quietSamples) / M.rms (x, M.settleSamples + 1, M.quietSamples)
    end
    M.check (worst <= M.modelTolerance, what .. ": matches the processor's output sample for sample",
             string.format ("largest error %.2e, gain L %.4f R %.4f", worst, ratio[1], ratio[2]))
end

-- Largest sample difference between two renders from sample `from` on.
function M.maxDifference (a, b, from)
    if not a or not b or #a ~= #b or #a[1] ~= #b[1] then return math.huge end
    local worst = 0
    for ch = 1, #a do
        for i = from, #a[ch] do worst = math.max (worst, math.abs (a[ch][i] - b[ch][i])) end
    end
    return worst
end

-- The normalised value hosts use for "3. GLOBAL OUTPUT": -60 to +15 dB, linear.
function M.outputValue (db)
    return (db + 60) / 75
end

--============================================================================
-- Session helpers.

function M.startEngine()
    AudioEngine:set_backend ("None (Dummy)", "", "")
    M.require (AudioEngine:start (false) == 0, "the dummy audio engine starts")
end

function M.track()
    local route = Session:route_by_name (M.trackName)
    if route:isnil() then return nil end
    return route:to_track()
end

-- Ardour connects a new track to the master bus from another thread, later;
-- a session saved before that renders silence. The test connects it itself.
function M.connectToMaster (track)
    local master = Session:master_out()
    for ch = 0, 1 do
        track:output():audio (ch):connect (master:input():audio (ch):name())
    end
end

function M.feedsMaster (track)
    local master = Session:master_out()
    for ch = 0, 1 do
        if not track:output():audio (ch):connected_to (master:input():audio (ch):name()) then return false end
    end
    return true
end

-- The Vandrel insert on the track, or nil.
function M.findInsert (route)
    local i = 0
    while true do
        local proc = route:nth_plugin (i)
        if proc:isnil() then return nil end
        local insert = proc:to_insert()
        if not insert:isnil() and insert:plugin (0):name() == M.pluginName then return proc, insert end
        i = i + 1
    end
end

-- Control-input index (what LuaAPI.set_processor_param counts) of the
-- parameter whose name starts with prefix; returns index, full name and the
-- plug-in's own parameter number.
function M.findParameter (insert, prefix)
    local plugin = insert:plugin (0)
    local control = 0
    for j = 0, plugin:parameter_count() - 1 do
        if plugin:parameter_is_control (j) and plugin:parameter_is_input (j) then
            local name = plugin:parameter_label (j)
            if name:sub (1, #prefix) == prefix then return control, name, j end
            control = control + 1
        end
    end
    return nil
end

-- How Ardour steps the plug-in's parameter of this name: its descriptor, or nil.
function M.findDescriptor (insert, name)
    local plugin = insert:plugin (0)
    for j = 0, plugin:parameter_count() - 1 do
        if plugin:parameter_is_control (j) and plugin:parameter_is_input (j) and plugin:parameter_label (j) == name then
            local _, t = plugin:get_parameter_descriptor (j, ARDOUR.ParameterDescriptor())
            return t[2]
        end
    end
    return nil
end

-- Lets the engine run a few cycles, so that a new insert or a parameter
-- change has reached the process thread before a render starts.
function M.settle()
    M.check (ARDOUR.LuaAPI.wait_for_process_callback (8, 10000), "the engine runs")
end

-- Where a render of the format whose folder is work keeps one channel.
local function renderPath (name, ch, work)
    return (work or M.work) .. "/renders/" .. name .. "-" .. ch .. ".wav"
end

-- Renders [start, start + length) of the track through its inserts (a
-- bounce, as "Bounce with processing" does), keeps each channel in
-- DAW_WORK/renders/<name>-<channel>.wav for a later step and returns the
-- channels, or nil after a failed check. Not an export: Ardour 7.3's session
-- tool dies in a large share of runs that export, with no plug-in in the
-- session too (when it frees the exporter); a bounce runs the same inserts
-- without it. The export step exports once per run (M.export).
function M.render (name, start, length)
    local track = M.track()
    local region = track:bounce_range (start, start + length, ARDOUR.InterThreadInfo(), track:main_outs(), false, name)
    if not M.check (not region:isnil(), "Ardour renders " .. name) then return nil end
    local readable = region:to_audioregion():to_readable()
    local chunk = 8192
    local memory = ARDOUR.DSP.DspShm (chunk)
    local render = {}
    for ch = 1, readable:n_channels() do
        local samples, done = {}, 0
        repeat
            local n = readable:read (memory:to_float (0), done, chunk, ch - 1)
            local block = memory:to_float (0):array()
            for i = 1, n do samples[done + i] = block[i] end
            done = done + n
        until n < chunk
        render[ch] = samples
        M.writeWav (renderPath (name, ch), samples)
    end
    return render
end

-- Ardour's export of [start, start + length) of the session, as a user's export
-- runs it: the transport started by the export after its pre-roll, into a
-- 32-bit float WAV at the session's rate without normalising, dither or
-- trimming (Ardour's own "BWAV 32float Export" format). Keeps the channels as
-- render does, under the same name, and returns them, or nil after a failed check.
local exportPreset = "5b0e7c61-5e0d-4d4c-9a43-7a1f0f5e2c01"

local function writeExportPreset()
    -- Ardour reads the presets of the configuration folder when an export is set up.
    local folder = os.getenv ("XDG_CONFIG_HOME") .. "/ardour7/export"
    os.execute ("mkdir -p '" .. folder .. "' '" .. M.work .. "/exports'")
    local f = assert (io.open (folder .. "/vandrel-float.preset", "w"))
    f:write ([[<?xml version="1.0" encoding="UTF-8"?>
<ExportPreset id="]] .. exportPreset .. [[" name="Vandrel test float WAV">
  <ExportFormat id="20b4ab09-6452-4cb3-bd66-b921cdbd2942"/>
  <ExportFilename>
    <Folder relative="0" path="]] .. M.work .. [[/exports"/>
    <Field name="label" enabled="0"/>
    <Field name="session" enabled="0"/>
    <Field name="snapshot" enabled="0"/>
    <Field name="timespan" enabled="1"/>
    <Field name="revision" enabled="0"/>
    <Field name="time" enabled="0" value="T_None"/>
    <Field name="date" enabled="0" value="D_None"/>
  </ExportFilename>
</ExportPreset>
]])
    f:close()
end

local exporters = {}

function M.export (name, start, length)
    writeExportPreset()
    local folder = M.work .. "/exports"
    local exporter = Session:simple_export()
    if not M.check (exporter:set_preset (exportPreset), "Ardour takes the float WAV export preset") then return nil end
    exporter:set_folder (folder)
    exporter:set_name (name)
    exporter:set_range (start, start + length)
    -- Ardour 7.3's session tool often dies when it frees an exporter (with no plug-in in
    -- the session too): each stays until the process ends, after the results are written.
    exporters[#exporters + 1] = exporter
    if not M.check (exporter:run_export(), "Ardour exports " .. name) then return nil end

    local render, err = M.readWav (folder .. "/" .. name .. ".wav")
    if not M.check (render ~= nil and #render == 2 and #render[1] == length, name .. ": exported, stereo, full length", err) then
        return nil
    end
    for ch = 1, 2 do M.writeWav (renderPath (name, ch), render[ch]) end
    return render
end

-- A render an earlier step kept: { channel1, channel2 }, or nil and a reason.
function M.readRender (name)
    return M.readRenderFrom (M.work, name)
end

-- The same from the folder of another format's run.
function M.readRenderFrom (work, name)
    local render = {}
    for ch = 1, 2 do
        local wav, err = M.readWav (renderPath (name, ch, work))
        if not wav then return nil, err end
        render[ch] = wav[1]
    end
    return render
end

--============================================================================
-- The chain that the formats and export steps render: the Reverser and the
-- effects whose phase follows the host (Tremolo, Autopan and Phaser synced,
-- Pump), with Distortion where a chain is to report a latency (its
-- oversampling), and knobs in motion under the macro.

-- Gives the saved session's plug-in state the chain (a "Proc" list) and the
-- custom state that only the session file carries: the macro mode, the
-- Distortion's drive and the Reverser's mix in motion. True when it was changed.
function M.giveChain (chain)
    local custom = { Proc = chain, ROn = "0", DstDrvM = "true", VerMixM = "true" }
    return M.editPluginState (function (xml)
        for id, value in pairs (custom) do
            xml = xml:gsub ('<PARAM id="' .. id .. '" value="[^"]*"/>', '<PARAM id="' .. id .. '" value="' .. value .. '"/>')
        end
        return xml
    end)
end

-- Sets the chain's host parameters (normalised) as a user sets them.
function M.setChainParameters (proc, insert)
    local settings = {
        { "Tremolo Amount Start", 0.95 }, { "Tremolo Amount End", 0.95 }, { "Tremolo Amount Static", 0.95 },
        { "Autopan Sync", 1 }, { "Autopan Amount Start", 0.9 }, { "Autopan Amount End", 0.9 },
        { "Phaser Sync", 1 }, { "Distortion Drive Start", 0.1 }, { "Distortion Drive End", 0.6 },
        { "1. MACRO CONTROL", 0.5 },
    }
    for _, s in ipairs (settings) do
        local index = M.findParameter (insert, s[1])
        M.require (index ~= nil, "the host sees parameter \"" .. s[1] .. "\"")
        ARDOUR.LuaAPI.set_processor_param (proc, index, s[2])
    end
end

-- Gives the saved session the chain, starts the engine, loads the session and
-- sets the chain's parameters; returns the insert's processor and insert.
function M.loadChainSession (chain)
    M.require (M.giveChain (chain), "the saved session's plug-in state is given the chain")
    M.startEngine()
    M.require (load_session (M.sessionDir, M.sessionName) ~= nil, "the session with the chain loads")
    local proc, insert = M.findInsert (M.track())
    M.require (proc ~= nil, "the " .. M.format .. " insert is restored")
    M.setChainParameters (proc, insert)
    M.settle()
    return proc, insert
end

--============================================================================
-- The plug-in's state in a saved session: the base64 chunk Ardour keeps in
-- the session file. Its XML is edited while no Ardour has the session loaded.

local base64Chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"
local base64Values = {}
for i = 1, 64 do base64Values[base64Chars:byte (i)] = i - 1 end

local function fromBase64 (text)
    local out, bits, count = {}, 0, 0
    for i = 1, #text do
        local v = base64Values[text:byte (i)]
        if v then
            bits = (bits << 6) | v
            count = count + 6
            if count >= 8 then
                count = count - 8
                out[#out + 1] = string.char ((bits >> count) & 0xff)
            end
        end
    end
    return table.concat (out)
end

local function toBase64 (bytes)
    local out = {}
    for i = 1, #bytes, 3 do
        local a, b, cc = bytes:byte (i, i + 2)
        local n = (a << 16) | ((b or 0) << 8) | (cc or 0)
        local quad = {}
        for k = 3, 0, -1 do quad[#quad + 1] = base64Chars:sub (((n >> (6 * k)) & 63) + 1, ((n >> (6 * k)) & 63) + 1) end
        if not b then quad[3] = "=" end
        if not cc then quad[4] = "=" end
        out[#out + 1] = table.concat (quad)
    end
    return table.concat (out)
end

local blobMagic = "VC2!"

-- The plug-in's blob inside a chunk with its XML rewritten by edit: the VST2
-- chunk is the blob itself; the VST3 chunk is a preset stream whose
-- component part starts with it, so its chunk list moves with the new length.
local function editChunk (chunk, edit)
    local at = chunk:find (blobMagic, 1, true)
    if not at then return nil end
    local length = string.unpack ("<I4", chunk, at + 4)
    -- The length counts the text, not the zero after it.
    local xml = chunk:sub (at + 8, at + 8 + length - 1)
    local newXml = edit (xml)
    local blob = blobMagic .. string.pack ("<I4", #newXml) .. newXml
    local before, after = chunk:sub (1, at - 1), chunk:sub (at + 8 + length)

    if chunk:sub (1, 4) ~= "VST3" then
        return before .. blob .. after
    end

    -- "VST3", version, class id (32), offset of the chunk list; then the data
    -- chunks and the list: "List", count, then id, offset, size per chunk.
    local listOffset = string.unpack ("<i8", chunk, 41)
    if chunk:sub (listOffset + 1, listOffset + 4) ~= "List" or string.unpack ("<i4", chunk, listOffset + 5) ~= 1
       or chunk:sub (listOffset + 9, listOffset + 12) ~= "Comp" then
        return nil
    end
    local compStart = string.unpack ("<i8", chunk, listOffset + 13)
    local comp = blob .. chunk:sub (at + 8 + length, listOffset)
    local header = chunk:sub (1, 40) .. string.pack ("<i8", compStart + #comp)
    return header .. chunk:sub (49, compStart) .. comp
           .. "List" .. string.pack ("<i4", 1) .. "Comp" .. string.pack ("<i8i8", compStart, #comp)
end

-- Rewrites the XML of the plug-in's state in the saved session with edit
-- (xml text in, xml text out); true when the session file was changed.
function M.editPluginState (edit)
    local path = M.sessionDir .. "/" .. M.sessionName .. ".ardour"
    local f = assert (io.open (path, "r"))
    local session = f:read ("a")
    f:close()

    local done = false
    session = session:gsub ("(<chunk[^>]*>)([A-Za-z0-9+/=]+)(</chunk>)", function (open, body, close)
        local chunk = editChunk (fromBase64 (body), edit)
        if not chunk then return nil end
        done = true
        return open .. toBase64 (chunk) .. close
    end)
    if not done then return false end

    f = assert (io.open (path, "w"))
    f:write (session)
    f:close()
    return true
end

return M
