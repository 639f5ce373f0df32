-- A recursive function with locals: the tak function of 7, 4 and 2 (89
-- calls, 7 deep), 60,000 times.
local function tak(x, y, z)
    if y >= x then
        return z
    end
    local a = tak(x - 1, y, z)
    local b = tak(y - 1, z, x)
    local c = tak(z - 1, x, y)
    return tak(a, b, c)
end
local s = 0
for _ = 1, 60000 do
    s = s + tak(7, 4, 2)
end
assert(s == 240000, "tak gave " .. s)
