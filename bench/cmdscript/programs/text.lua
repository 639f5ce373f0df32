-- Text building: 100,000 pieces appended one by one, ten times over.
local function run()
    for round = 1, 10 do
        local parts = {}
        for i = 1, 100000 do
            parts[#parts + 1] = "piece "
        end
        local t = table.concat(parts)
        assert(#t == 600000, "the text has " .. #t .. " characters")
    end
end
for _ = 1, 5 do
    run()
end
