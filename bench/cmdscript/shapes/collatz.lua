-- A while loop with a compound condition: the steps of the 3n + 1 walk of
-- each start up to 30,000, cut at 400 steps.
local function run()
    local total = 0
    for start = 1, 30000 do
        local n = start
        local steps = 0
        while n ~= 1 and steps < 400 do
            if n % 2 == 0 then
                n = n / 2
            else
                n = 3 * n + 1
            end
            steps = steps + 1
        end
        total = total + steps
    end
    assert(total == 2864311, "collatz gave " .. total)
end
for _ = 1, 3 do
    run()
end
