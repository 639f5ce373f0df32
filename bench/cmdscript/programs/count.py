# Counting loop: ten million steps with a remainder test.
def run():
    n = 0
    for i in range(10000000):
        if i % 3 == 0:
            n += 1
    assert n == 3333334, "count gave %d" % n
run()
