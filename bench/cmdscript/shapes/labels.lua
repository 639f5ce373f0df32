-- Text building with numbers joined in: 300,000 labels made and measured.
local function run()
    local total = 0
    for i = 0, 299999 do
        local label = "row " .. i % 1000 .. ": " .. i % 7 .. "/" .. i % 13
        total = total + #label
    end
    assert(total == 3636230, "labels gave " .. total)
end
for _ = 1, 3 do
    run()
end
