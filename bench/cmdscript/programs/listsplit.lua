-- Lists: a text of 1,000,000 characters split at its 200,000 commas and the
-- pieces joined again with another separator.
local function run()
    local t = string.rep("abcd,", 200000)
    local pieces, start = {}, 1
    while true do
        local at = string.find(t, ",", start, true)
        if not at then
            pieces[#pieces + 1] = string.sub(t, start)
            break
        end
        pieces[#pieces + 1] = string.sub(t, start, at - 1)
        start = at + 1
    end
    local j = table.concat(pieces, "-")
    assert(#pieces == 200001 and #j == 1000000 and pieces[8] == "abcd",
           "listsplit gave " .. #pieces .. " " .. #j)
end
for _ = 1, 10 do
    run()
end
