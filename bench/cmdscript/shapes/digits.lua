-- Integer arithmetic with remainders and division: the greatest common
-- divisor and the digit sum of pairs of integers.
local function gcd(a, b)
    while b ~= 0 do
        a, b = b, a % b
    end
    return a
end

local function run()
    local g, digits = 0, 0
    for i = 1, 100000 do
        g = g + gcd(i * 7 + 3, i % 1000 + 12)
        local n = i * 13
        while n > 0 do
            digits = digits + n % 10
            n = n // 10
        end
    end
    assert(g == 264790 and digits == 2642314, "digits gave " .. g .. " " .. digits)
end
for _ = 1, 12 do
    run()
end
