-- Nested floating-point loops: the points of a 2000 by 1000 grid inside an
-- ellipse, each tested with a sum of three terms.
local function run()
    local inside = 0
    for i = 0, 1999 do
        local x = i * 0.001 - 1.0
        for j = 0, 999 do
            local y = j * 0.002 - 1.0
            if x * x + y * y - 0.5 * x * y < 0.75 then
                inside = inside + 1
            end
        end
    end
    assert(inside == 1216755, "the grid gave " .. inside)
end
for _ = 1, 8 do
    run()
end
