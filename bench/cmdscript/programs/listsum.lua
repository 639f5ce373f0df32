-- Lists: 1,000,000 numbers appended, then summed entry by entry by index.
local function run()
    local l = {}
    for i = 0, 999999 do
        l[#l + 1] = i * 0.5
    end
    local s = 0
    local n = #l
    for i = 1, n do
        s = s + l[i]
    end
    assert(s == 249999750000, "listsum gave " .. s)
end
for _ = 1, 7 do
    run()
end
