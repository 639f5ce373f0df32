-- For loops stepping down and by more than one: sums over a million
-- numbers in strides.
local function run()
    local down = 0
    for i = 1000000, 1, -1 do
        down = down + i % 3
    end
    local odd = 0
    for i = 1, 999999, 2 do
        odd = odd + i % 5
    end
    local third = 0
    for i = 999999, 0, -3 do
        third = third + i % 4
    end
    assert(down == 1000000 and odd == 1000000 and third == 500001, "strides gave " .. down .. " " .. odd .. " " .. third)
end
for _ = 1, 12 do
    run()
end
