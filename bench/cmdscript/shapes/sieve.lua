-- A list of flags set in nested loops: the primes below 2,000,000 by the
-- sieve, counted.
local function run()
    local n = 2000000
    local flags = {}
    for i = 0, n - 1 do
        flags[i + 1] = 1
    end
    flags[1] = 0
    flags[2] = 0
    local i = 2
    while i * i < n do
        if flags[i + 1] == 1 then
            for j = i * i, n - 1, i do
                flags[j + 1] = 0
            end
        end
        i = i + 1
    end
    local count = 0
    for k = 1, n do
        if flags[k] == 1 then
            count = count + 1
        end
    end
    assert(count == 148933, "sieve gave " .. count)
end
for _ = 1, 3 do
    run()
end
