-- Recursive calls: fib(9), 233,280 times.
local function fib(n)
    if n < 2 then
        return n
    end
    return fib(n - 1) + fib(n - 2)
end

local function run()
    local s = 0
    for k = 0, 233279 do
        s = s + fib(9)
    end
    assert(s == 7931520, "fib gave " .. s)
end
run()
