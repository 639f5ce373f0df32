-- Lists: 100,000 texts made in a scrambled order and sorted.
local function run()
    local l = {}
    for i = 0, 99999 do
        l[#l + 1] = "item" .. (i * 7919) % 100000
    end
    table.sort(l)
    assert(#l == 100000 and l[1] == "item0" and l[100000] == "item99999",
           "listsort gave " .. l[1] .. " " .. l[100000])
end
for _ = 1, 3 do
    run()
end
