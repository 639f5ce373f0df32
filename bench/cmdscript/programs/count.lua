-- Counting loop: ten million steps with a remainder test.
local function run()
    local n = 0
    for i = 0, 9999999 do
        if i % 3 == 0 then
            n = n + 1
        end
    end
    assert(n == 3333334, "count gave " .. n)
end
for _ = 1, 4 do
    run()
end
