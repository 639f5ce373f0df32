-- Vector arithmetic with components: a point pulled towards a centre, its
-- distance kept from the components, a million steps.  Vectors are three
-- numbers each, as a Lua program keeps them without a vector library.
local function run()
    local px, py, pz = 1, 0, 0
    local vx, vy, vz = 0, 1, 0.5
    local cx, cy, cz = 0, 0, 0
    local dt = 0.001
    local far = 0
    for _ = 0, 999999 do
        local dx, dy, dz = cx - px, cy - py, cz - pz
        local r2 = dx * dx + dy * dy + dz * dz
        local f = dt / (r2 + 0.01)
        vx, vy, vz = vx + dx * f, vy + dy * f, vz + dz * f
        px, py, pz = px + vx * dt, py + vy * dt, pz + vz * dt
        pz = pz * 0.9999
        if r2 > 1 then
            far = far + 1
        end
    end
    assert(far == 579729 and math.abs(px) <= 10, "orbit gave " .. far .. " " .. px)
end
for _ = 1, 3 do
    run()
end
