-- Calls of a five-parameter function: a million values blended between two
-- ends and kept within a range.
local function blend(a, b, t, low, high)
    local v = a + (b - a) * t
    if v < low then
        return low
    end
    if v > high then
        return high
    end
    return v
end

local function run()
    local s = 0
    for i = 0, 999999 do
        s = s + blend(-10, 30, (i % 100) * 0.01, 0, 20)
    end
    assert(math.abs(s - 9900000) <= 0.01, "blend gave " .. s)
end
for _ = 1, 3 do
    run()
end
