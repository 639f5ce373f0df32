-- A function with several locals called in a loop: a small hash of each of
-- a million integers.
local function mix(x)
    local a = x * 3 + 1
    local b = a % 1000
    local c = b * b % 997
    local d = c - b
    if d < 0 then
        d = -d
    end
    return d + a % 7
end

local function run()
    local s = 0
    for i = 0, 999999 do
        s = s + mix(i)
    end
    assert(s == 338510998, "locals gave " .. s)
end
for _ = 1, 3 do
    run()
end
