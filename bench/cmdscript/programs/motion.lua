-- Vectors with a scalar factor: a velocity under gravity and drag, a
-- million steps, settling at gravity over drag; the vector is three plain
-- numbers.
local function run()
    local vx, vy, vz = 0.0, 0.0, 0.0
    local gx, gy, gz = 0.0, -9.81, 2.0
    local dt, k = 0.001, 0.5
    for i = 0, 999999 do
        vx = vx + gx * dt - vx * (k * dt)
        vy = vy + gy * dt - vy * (k * dt)
        vz = vz + gz * dt - vz * (k * dt)
    end
    assert(math.abs(vx) <= 1e-6 and math.abs(vy + 19.62) <= 1e-6 and math.abs(vz - 4) <= 1e-6,
           "the motion gave " .. vx .. " " .. vy .. " " .. vz)
end
for _ = 1, 10 do
    run()
end
