-- Lists: 1,000,000 numbers appended to a list one by one.
local function run()
    local l = {}
    for i = 0, 999999 do
        l[#l + 1] = i * 0.5
    end
    assert(#l == 1000000 and l[1000000] == 499999.5, "listappend gave " .. #l)
end
for _ = 1, 8 do
    run()
end
