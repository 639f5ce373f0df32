# Text building: 100,000 pieces appended one by one, ten times over.
def run():
    for round in range(10):
        parts = []
        for i in range(100000):
            parts.append("piece ")
        t = "".join(parts)
        assert len(t) == 600000, "the text has %d characters" % len(t)
run()
