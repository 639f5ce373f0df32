# Floating-point kernel: a vector relaxed towards a target in nested loops,
# ten million steps; the vector is three plain numbers.
def run():
    vx, vy, vz = 0.0, 0.0, 0.0
    dx, dy, dz = 1.0, 2.0, 3.0
    for i in range(10000):
        for j in range(1000):
            vx = vx + dx * 0.5 - vx * 0.01
            vy = vy + dy * 0.5 - vy * 0.01
            vz = vz + dz * 0.5 - vz * 0.01
    assert abs(vx - 50) <= 1e-6 and abs(vy - 100) <= 1e-6 and abs(vz - 150) <= 1e-6, (vx, vy, vz)
run()
