-- Ardour's headless Lua session host (ardour7-lua) drives a session with
-- Brimlet as VST3 on one track and as LV2 on the other, in three steps, each
-- its own Ardour process, called as
--   ardour7-lua ardour_session.lua <step> <session folder> <facts folder> <brimlet_facts>
--
--   create   tracks and plug-ins; every value holds the plug-in's default;
--            a few are set from here; a burst of noise is recorded on both
--            tracks; saved.
--   reopen   the values set are there again; the LV2's preset is picked from
--            Ardour's preset list and its values are there; saved.
--   restore  the VST3's saved state is the one the plug-in made with its
--            factory preset; the values the plug-ins hold are there for
--            both; saved, with one snapshot per track playing alone for the
--            export.
--
-- "There" is what Ardour's controls show for the VST3. For the LV2 it is
-- the state Ardour saves of the plug-in (the plug-in's own values, read back
-- through the plug-in's restore by brimlet_facts); its controls are printed
-- (see kLv2ControlsFollowPlugin).
--
-- The facts folder holds what the plug-in itself says (brimlet_facts):
-- params.tsv (defaults), preset.tsv (the values after the factory preset),
-- preset-name, vst3-uid, lv2-uri and preset.vstpreset.b64 (the VST3 state
-- after the preset, as Ardour keeps it in a session: base64 of a .vstpreset).
-- Every difference is printed as a "FAIL" line; the exit status is the
-- number of them (at most 100).

local step, folder, facts, factsTool = arg[1], arg[2], arg[3], arg[4]
local kSessionName = "brimlet"
local kTrackFormats = { { track = "VST3", domain = "normalised" }, { track = "LV2", domain = "unit" } }

-- Ardour 7.3 does not take the values an LV2 plug-in reports for its
-- properties into its controls: LV2Plugin keeps what the plug-in's patch:Set
-- messages say to itself (only the generic plug-in window hears of them, and
-- only for file paths), while a property control returns the value the host
-- last set through it, nothing before that, and the session does not save it.
-- So the LV2's controls are printed, not checked, and the plug-in's values
-- are checked in the state Ardour saves. For an Ardour whose property
-- controls follow the plug-in, set this to true and they are checked as the
-- VST3's are.
local kLv2ControlsFollowPlugin = false

-- Values set from the script, as each format's host side expresses them:
-- VST3 normalised, LV2 in the parameter's own unit.
local kScriptValues = {
    { id = "rev_mix", normalised = 0.5, unit = 0.5 },
    { id = "dly_time", normalised = 0.625, unit = 5 },   -- the sixth of nine choices
    { id = "rev_on", normalised = 0, unit = 0 },
    { id = "sortie", normalised = 0.75, unit = 6 },      -- +6 dB on -12..+12
}

local failures = 0
local function fail(message)
    failures = failures + 1
    print("FAIL: " .. message)
end

local function readLine(name)
    local f = assert(io.open(facts .. "/" .. name, "r"), "missing fact " .. name)
    local text = f:read("l")
    f:close()
    return text
end

local function readFile(path)
    local f = assert(io.open(path, "r"))
    local text = f:read("a")
    f:close()
    return text
end

-- One table per parameter, in the plug-in's order, from brimlet_facts'
-- lines: id, name, default and current value (normalised and in the
-- parameter's unit).
local function parseTable(lines, origin)
    local rows = {}
    for line in lines do
        local c = {}
        for field in string.gmatch(line, "[^\t]+") do c[#c + 1] = field end
        assert(#c == 6, "bad line in " .. origin .. ": " .. line)
        rows[#rows + 1] = { id = c[1], name = c[2],
                            default = { normalised = tonumber(c[3]), unit = tonumber(c[4]) },
                            value = { normalised = tonumber(c[5]), unit = tonumber(c[6]) } }
    end
    return rows
end

local function readTable(name)
    return parseTable(io.lines(facts .. "/" .. name), name)
end

local function shellQuoted(text)
    return "'" .. string.gsub(text, "'", "'\\''") .. "'"
end

-- The values the LV2 plug-in holds in the state the session snapshot
-- `snapshot` saved of it: Ardour writes that state to
-- plugins/<processor ID>/<state-dir>/state.ttl, which brimlet_facts
-- restores into a plug-in of its own.
local function savedLv2Values(snapshot)
    local xml = readFile(folder .. "/" .. snapshot .. ".ardour")
    local id, body = string.match(xml, '<Processor id="(%d+)"[^>]-type="lv2"(.-)</Processor>')
    assert(id ~= nil, "the snapshot " .. snapshot .. " holds no LV2 plug-in")
    local stateDir = string.match(body, '<lv2 [^>]-state%-dir="([^"]+)"')
    assert(stateDir ~= nil, "the snapshot " .. snapshot .. " names no LV2 state")
    local path = string.format("%s/plugins/%s/%s/state.ttl", folder, id, stateDir)
    local tool = assert(io.popen(string.format("%s lv2-state %s %s", shellQuoted(factsTool), shellQuoted(path),
                                               shellQuoted(readLine("lv2-uri")))))
    local text = tool:read("a")
    assert(tool:close(), "brimlet_facts could not read the LV2 state " .. path)
    return parseTable(string.gmatch(text, "[^\n]+"), path)
end

local function uriOf(track)
    if track == "VST3" then return readLine("vst3-uid"), ARDOUR.PluginType.VST3 end
    return readLine("lv2-uri"), ARDOUR.PluginType.LV2
end

local function pluginOn(track)
    local route = Session:route_by_name(track)
    assert(not route:isnil(), "no track " .. track)
    local proc = route:nth_plugin(0)
    assert(not proc:isnil(), "no plug-in on " .. track)
    return proc
end

-- The controls Ardour shows for a plug-in, by parameter ID. A VST3's are
-- named after the parameters; an LV2's parameters appear as properties
-- named "property-<URI>:<ID>", or as ports named after the parameters.
local function controlsOf(proc, rows)
    local byName, byId = {}, {}
    for _, row in ipairs(rows) do byName[row.name] = row.id end
    local automatable = proc:to_automatable()
    local found = {}
    for param in automatable:all_automatable_params():iter() do
        local control = automatable:automation_control(param, false)
        local name = control:name()
        local id = byName[name] or string.match(name, "^property%-.*:([%w_]+)$")
        if id ~= nil then
            if found[id] ~= nil then fail("two controls for " .. id) end
            found[id] = control
        end
    end
    return found
end

local function near(a, b, domain)
    local tolerance = domain == "normalised" and 1e-4 or 1e-4 * math.max(1, math.abs(b))
    return math.abs(a - b) <= tolerance
end

-- The parameters in `rows` whose value, as `valueOf(row)` gives it, is not
-- `expected(row)`, described.
local function differences(rows, domain, valueOf, expected)
    local wrong = {}
    for _, row in ipairs(rows) do
        local want, have = expected(row)[domain], valueOf(row)
        if not near(have, want, domain) then
            wrong[#wrong + 1] = string.format("%s %g (expected %g)", row.id, have, want)
        end
    end
    return wrong
end

local function report(wrong, count, what)
    if #wrong > 0 then
        fail(string.format("%s: %d of %d parameters differ: %s", what, #wrong, count, table.concat(wrong, ", ")))
    else
        print(string.format("ok: %s: all %d parameters as expected", what, count))
    end
end

-- Every parameter of the plug-in on `track` has a control, which shows
-- `expected(row)`; an LV2's controls are only printed, unless Ardour's
-- follow the plug-in (kLv2ControlsFollowPlugin).
local function checkShown(track, domain, rows, what, expected)
    local controls = controlsOf(pluginOn(track), rows)
    local missing, present = {}, {}
    for _, row in ipairs(rows) do
        if controls[row.id] == nil then missing[#missing + 1] = row.id else present[#present + 1] = row end
    end
    if #missing > 0 then fail(string.format("%s, %s: no control for %s", track, what, table.concat(missing, " "))) end
    local wrong = differences(present, domain, function(row) return controls[row.id]:get_value() end, expected)
    if track == "VST3" or kLv2ControlsFollowPlugin then
        report(wrong, #rows, string.format("%s, %s", track, what))
    else
        print(string.format("note: %s, %s: Ardour's controls show %d of %d values as the plug-in holds them "
                            .. "(not checked: Ardour 7.3 keeps an LV2's reported values out of its controls)",
                            track, what, #present - #wrong, #rows))
    end
end

-- The state of the LV2 plug-in saved with `snapshot` holds `expected(row)`
-- for every parameter of `rows` (and no other parameters).
local function checkSaved(snapshot, rows, what, expected)
    local saved = savedLv2Values(snapshot)
    local byId = {}
    for _, row in ipairs(saved) do byId[row.id] = row end
    local missing = {}
    for _, row in ipairs(rows) do
        if byId[row.id] == nil then missing[#missing + 1] = row.id end
    end
    if #saved ~= #rows or #missing > 0 then
        fail(string.format("LV2 state, %s: %d parameters, not %d; missing: %s", what, #saved, #rows,
                           table.concat(missing, " ")))
        return
    end
    report(differences(rows, "unit", function(row) return byId[row.id].value.unit end, expected), #rows,
           "LV2 state saved by Ardour, " .. what)
end

local function scriptValue(id)
    for _, v in ipairs(kScriptValues) do if v.id == id then return v end end
    return nil
end

local function afterScript(row)
    return scriptValue(row.id) or row.default
end

-- Lets the plug-ins run a few blocks, so that values an LV2 reports through
-- its output reach Ardour.
local function settle()
    sleep(1)
end

local function save(snapshot)
    Session:save_state(snapshot or "", false, false, false, false, false)
end

local function recordBurst(tracks)
    for _, track in ipairs(tracks) do
        Session:route_by_name(track):to_track():rec_enable_control():set_value(1, PBD.GroupControlDisposition.NoGroup)
    end
    Session:maybe_enable_record(false)
    Session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
    sleep(1.2)
    Session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
    sleep(0.5)
    Session:disable_record(false, false)
    local burstEnd = 0
    for _, track in ipairs(tracks) do
        local t = Session:route_by_name(track):to_track()
        t:rec_enable_control():set_value(0, PBD.GroupControlDisposition.NoGroup)
        for region in t:playlist():region_list():iter() do
            burstEnd = math.max(burstEnd, region:position():samples() + region:length():samples())
        end
    end
    if burstEnd == 0 then fail("no region was recorded") end
    -- The session range, which the export covers, goes on 4 s past the burst.
    Session:locations():session_range_location():set_end(Temporal.timepos_t(burstEnd + 4 * 48000), false)
    print(string.format("burst recorded: %.3f s", burstEnd / 48000))
end

local function create()
    -- The Dummy backend, its inputs playing pink noise: the burst recorded below.
    AudioEngine:set_backend("None (Dummy)", "", "")
    AudioEngine:set_device_name("Pink Noise")
    AudioEngine:set_sample_rate(48000)
    AudioEngine:set_buffer_size(512)
    assert(create_session(folder, kSessionName, 48000), "could not create the session")

    local rows = readTable("params.tsv")
    for _, f in ipairs(kTrackFormats) do
        local tracks = Session:new_audio_track(2, 2, nil, 1, f.track, ARDOUR.PresentationInfo.max_order,
                                               ARDOUR.TrackMode.Normal, true)
        local uri, kind = uriOf(f.track)
        local proc = ARDOUR.LuaAPI.new_plugin(Session, uri, kind, "")
        assert(not proc:isnil(), "Ardour does not find Brimlet as " .. f.track)
        assert(tracks:front():add_processor_by_index(proc, 0, nil, true) == 0, "could not insert Brimlet " .. f.track)
    end
    settle()

    local function default(row) return row.default end
    for _, f in ipairs(kTrackFormats) do
        checkShown(f.track, f.domain, rows, "after insertion", default)
    end
    save("after-insertion")
    checkSaved("after-insertion", rows, "after insertion", default)

    -- The LV2's values go through its property controls, as Ardour's own
    -- window and automation set them.
    for _, f in ipairs(kTrackFormats) do
        local controls = controlsOf(pluginOn(f.track), rows)
        for _, v in ipairs(kScriptValues) do
            if controls[v.id] then controls[v.id]:set_value(v[f.domain], PBD.GroupControlDisposition.NoGroup) end
        end
    end
    settle()
    for _, f in ipairs(kTrackFormats) do
        checkShown(f.track, f.domain, rows, "set from the script", afterScript)
    end

    recordBurst({ "VST3", "LV2" })
    save()
    checkSaved(kSessionName, rows, "set from the script", afterScript)
    close_session()
end

local function reopen()
    assert(load_session(folder, kSessionName), "could not reopen the session")
    settle()
    local rows = readTable("params.tsv")
    for _, f in ipairs(kTrackFormats) do
        checkShown(f.track, f.domain, rows, "set from the script, after reopening", afterScript)
    end
    -- What the plug-in holds once Ardour restored it: a save asks the
    -- plug-in for its state again (and keeps the earlier folder when the
    -- state is the same).
    save("reopened")
    checkSaved("reopened", rows, "set from the script, after reopening", afterScript)

    local plugin = pluginOn("LV2"):to_insert():plugin(0)
    local preset = plugin:preset_by_label(readLine("preset-name"))
    local presetRows = readTable("preset.tsv")
    local function presetValue(row) return row.value end
    if preset == nil or not preset.valid then
        fail("Ardour does not list the LV2 preset " .. readLine("preset-name"))
    else
        if not plugin:load_preset(preset) then fail("Ardour could not load the LV2 preset") end
        settle()
        checkShown("LV2", "unit", presetRows, "after the preset", presetValue)
    end
    save()
    checkSaved(kSessionName, presetRows, "after the preset", presetValue)
    close_session()
end

-- The VST3's state in the saved session becomes the one the plug-in made
-- with its factory preset. Ardour 7.3 hangs when it loads a VST3 preset into
-- a running JUCE plug-in (the plug-in's controller asks the host to re-read
-- its values while the host holds its own lock), so the state comes in
-- through the session, as one saved elsewhere would.
local function putPresetState()
    local path = folder .. "/" .. kSessionName .. ".ardour"
    local f = assert(io.open(path, "r"))
    local xml = f:read("a")
    f:close()
    local state = readLine("preset.vstpreset.b64")
    local replaced, count = string.gsub(xml, "<chunk>[^<]*</chunk>",
                                        function() return "<chunk>" .. state .. "</chunk>" end)
    assert(count == 1, "the session holds " .. count .. " VST3 states")
    f = assert(io.open(path, "w"))
    f:write(replaced)
    f:close()
end

local function restore()
    putPresetState()
    assert(load_session(folder, kSessionName), "could not reopen the session")
    settle()
    local rows = readTable("preset.tsv")
    local function presetValue(row) return row.value end
    checkShown("VST3", "normalised", rows, "restored from the plug-in's preset state", presetValue)
    checkShown("LV2", "unit", rows, "the preset, after reopening", presetValue)

    -- One snapshot per track playing alone, for the export.
    local mutes = {}
    for _, f in ipairs(kTrackFormats) do mutes[f.track] = Session:route_by_name(f.track):mute_control() end
    for _, f in ipairs(kTrackFormats) do
        for _, other in ipairs(kTrackFormats) do
            mutes[other.track]:set_value(other.track == f.track and 0 or 1, PBD.GroupControlDisposition.NoGroup)
        end
        -- Mutes take effect in the audio thread.
        sleep(0.3)
        save(string.lower(f.track) .. "-alone")
    end
    for _, f in ipairs(kTrackFormats) do mutes[f.track]:set_value(0, PBD.GroupControlDisposition.NoGroup) end
    save()
    checkSaved(kSessionName, rows, "the preset, after reopening", presetValue)
    close_session()
end

local steps = { create = create, reopen = reopen, restore = restore }
assert(steps[step], "unknown step " .. tostring(step))
local ok, err = pcall(steps[step])
if not ok then fail(tostring(err)) end
print(string.format("%s: %d failure(s)", step, failures))
os.exit(math.min(failures, 100))
