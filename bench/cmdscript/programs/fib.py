# Recursive calls: fib(9), 58,320 times.
def fib(n):
    if n < 2:
        return n
    return fib(n - 1) + fib(n - 2)
def run():
    s = 0
    for k in range(58320):
        s += fib(9)
    assert s == 1982880, "fib gave %d" % s
run()
