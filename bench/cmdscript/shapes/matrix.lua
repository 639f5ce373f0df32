-- Nested loops over a list of lists: a 100 by 100 table of numbers built
-- row by row, then summed by index and by each, 20 times.
local function run()
    local rows = {}
    for i = 0, 99 do
        local row = {}
        for j = 0, 99 do
            row[#row + 1] = (i * j) % 17 * 0.5
        end
        rows[#rows + 1] = row
    end
    local s = 0
    for _ = 1, 20 do
        for i = 1, 100 do
            for j = 1, 100 do
                s = s + rows[i][j]
            end
        end
        for _, row in ipairs(rows) do
            for _, x in ipairs(row) do
                s = s - x * 0.5
            end
        end
    end
    assert(s == 375405, "matrix gave " .. s)
end
for _ = 1, 24 do
    run()
end
