-- Step 1: a session with one stereo track whose playlist holds the test
-- signal. The Lua API cannot import audio without the editor, so the session
-- file is given two mono sources and a region, as an import would write them.
io.stdout:setvbuf ("no")
package.path = os.getenv ("DAW_LUA_DIR") .. "/?.lua;" .. package.path
local c = require ("common")

c.openResults ("setup")
c.startEngine()

c.require (create_session (c.sessionDir, c.sessionName, c.rate) ~= nil, "a new session is created")
local tracks = Session:new_audio_track (2, 2, nil, 1, c.trackName, ARDOUR.PresentationInfo.max_order,
                                        ARDOUR.TrackMode.Normal, false, false)
c.require (tracks:size() == 1, "a stereo track is added")
c.connectToMaster (tracks:front())
c.require (c.feedsMaster (tracks:front()), "the track feeds the master bus, channel for channel")
Session:save_state ("", false, false, false, false, false)
close_session()

local audioDir = c.sessionDir .. "/interchange/" .. c.sessionName .. "/audiofiles/"
local n = #c.signal (1)
for ch = 1, 2 do
    c.writeWav (audioDir .. "tone-" .. ch .. ".wav", c.signal (ch))
end

local path = c.sessionDir .. "/" .. c.sessionName .. ".ardour"
local f = assert (io.open (path, "r"))
local xml = f:read ("a")
f:close()

-- Positions in plain numbers are read as samples. No fades: the region
-- starts and ends on the signal itself.
local sources = table.concat ({
    '<Sources>',
    '    <Source name="tone-1.wav" type="audio" flags="" id="900001" captured-for="" take-id="" channel="0" origin="" gain="1"/>',
    '    <Source name="tone-2.wav" type="audio" flags="" id="900002" captured-for="" take-id="" channel="0" origin="" gain="1"/>',
    '  </Sources>' }, "\n")
local region = string.format ('<Region name="tone" start="0" length="%d" position="0" id="900003" type="audio"'
    .. ' source-0="900001" source-1="900002" master-source-0="900001" master-source-1="900002" channels="2"'
    .. ' fade-in-active="0" fade-out-active="0" envelope-active="0" scale-amplitude="1"/>', n)

local added, playlists
xml, added = xml:gsub ("<Sources/>", function() return sources end, 1)
xml, playlists = xml:gsub ('(<Playlist [^>]-name="' .. c.trackName .. '"[^>]-)/>',
                           function (open) return open .. ">\n      " .. region .. "\n    </Playlist>" end, 1)
c.require (added == 1 and playlists == 1, "the signal is placed on the track's playlist")

f = assert (io.open (path, "w"))
f:write (xml)
f:close()
c.finish()
