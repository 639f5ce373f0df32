-- Calls of a three-parameter function: two million values clamped into a
-- range.
local function clamp(x, low, high)
    if x < low then
        return low
    end
    if x > high then
        return high
    end
    return x
end

local function run()
    local s = 0
    for i = 0, 1999999 do
        s = s + clamp(i % 200 - 50, 0, 100)
    end
    assert(s == 99500000, "clamp gave " .. s)
end
for _ = 1, 5 do
    run()
end
