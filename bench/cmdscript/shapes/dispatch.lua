-- A switch in a loop: a million codes of a small machine, each case
-- changing its registers; Lua has no switch, so an if chain on the code.
local function run()
    local acc, x = 0, 1
    for i = 0, 999999 do
        local code = i % 6
        if code == 0 then
            acc = acc + x
        elseif code == 1 then
            x = x * 3 % 1001
        elseif code == 2 or code == 3 then
            acc = acc - 2
        elseif code == 4 then
            x = x + 1
        else
            acc = acc % 100000
        end
    end
    assert(acc == 3137 and x == 727, "dispatch gave " .. acc .. " " .. x)
end
for _ = 1, 15 do
    run()
end
