-- Text comparisons in a loop: each of 40 names against every other, and
-- the first of them in order found, 3,000 times over.
local function run()
    local names = {"delta", "alpha", "kilo", "echo", "bravo", "lima", "golf", "hotel", "india", "juliet",
                   "charlie", "foxtrot", "mike", "november", "oscar", "papa", "quebec", "romeo", "sierra",
                   "tango", "uniform", "victor", "whiskey", "xray", "yankee", "zulu", "alpha2", "bravo2",
                   "delta2", "echo2", "golf2", "hotel2", "kilo2", "lima2", "mike2", "oscar2", "papa2",
                   "romeo2", "tango2", "zulu2"}
    local n = #names
    local before, same = 0, 0
    local first = ""
    for _ = 1, 3000 do
        first = names[1]
        for i = 1, n do
            local name = names[i]
            if name < first then
                first = name
            end
            for j = 1, n do
                local other = names[j]
                if name < other then
                    before = before + 1
                elseif name == other then
                    same = same + 1
                end
            end
        end
    end
    assert(before == 2340000 and same == 120000 and first == "alpha",
           "names gave " .. before .. " " .. same .. " " .. first)
end
for _ = 1, 3 do
    run()
end
