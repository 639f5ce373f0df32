-- Nested ifs with else chains: a million marks sorted into grades.
local function run()
    local a, b, c, d, f = 0, 0, 0, 0, 0
    for i = 0, 999999 do
        local mark = (i * 37) % 101
        if mark >= 90 then
            a = a + 1
        elseif mark >= 75 then
            if mark % 2 == 0 then
                b = b + 2
            else
                b = b + 1
            end
        elseif mark >= 60 then
            c = c + 1
        elseif mark >= 40 then
            d = d + 1
        else
            f = f + 1
        end
    end
    assert(a == 108911 and b == 217822 and c == 148514 and d == 198020 and f == 396040,
           "grades gave " .. a .. " " .. b .. " " .. c .. " " .. d .. " " .. f)
end
for _ = 1, 9 do
    run()
end
