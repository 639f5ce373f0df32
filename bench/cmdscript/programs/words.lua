-- Text comparisons and joins: 300,000 short texts made, joined and compared.
local function run()
    local same, before, after = 0, 0, 0
    for i = 0, 299999 do
        local t = "item" .. i % 10
        if t == "item3" then
            same = same + 1
        end
        if t < "item2" then
            before = before + 1
        end
        local w = t .. "/" .. "x"
        if w > "item8" then
            after = after + 1
        end
    end
    assert(same == 30000 and before == 60000 and after == 60000,
           "words gave " .. same .. " " .. before .. " " .. after)
end
for _ = 1, 8 do
    run()
end
