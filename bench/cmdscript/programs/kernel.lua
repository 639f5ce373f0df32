-- Floating-point kernel: a vector relaxed towards a target in nested loops,
-- ten million steps; the vector is three plain numbers.
local function run()
    local vx, vy, vz = 0.0, 0.0, 0.0
    local dx, dy, dz = 1.0, 2.0, 3.0
    for i = 0, 9999 do
        for j = 0, 999 do
            vx = vx + dx * 0.5 - vx * 0.01
            vy = vy + dy * 0.5 - vy * 0.01
            vz = vz + dz * 0.5 - vz * 0.01
        end
    end
    assert(math.abs(vx - 50) <= 1e-6 and math.abs(vy - 100) <= 1e-6 and math.abs(vz - 150) <= 1e-6,
           "the kernel gave " .. vx .. " " .. vy .. " " .. vz)
end
for _ = 1, 2 do
    run()
end
