-- Globals used inside functions: settings read and a total kept by a
-- function called a million times.
scale = 3
offset = 7
total = 0

function add(i)
    total = total + i % 10 * scale - offset
end

function run()
    total = 0
    for i = 0, 999999 do
        add(i)
        if total > limit then
            total = total - limit
        end
    end
    assert(total == 100000, "globals gave " .. total)
end

limit = 100000

for _ = 1, 3 do
    run()
end
