# Text building: 100,000 pieces appended one by one.
def run():
    parts = []
    for i in range(100000):
        parts.append("piece ")
    t = "".join(parts)
    assert len(t) == 600000, "the text has %d characters" % len(t)
run()
