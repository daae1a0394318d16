"""Pass/fail bookkeeping of a black-box test: every check counts, failures are listed at the end."""


class Tally:
    def __init__(self):
        self.passed = 0
        self.failures = []

    def check(self, what, ok, detail=""):
        """Counts a condition; a false one fails with `what` and the optional detail."""
        if ok:
            self.passed += 1
        else:
            self.failures.append(f"{what} {detail}".strip())
        return ok

    def expect(self, what, got, want):
        """Counts an equality; a difference fails with both values."""
        if got != want:
            self.failures.append(f"{what}: got {got!r}, want {want!r}")
        else:
            self.passed += 1

    def fail(self, message):
        self.failures.append(message)

    def report(self, summary=None):
        """Prints the failures and a summary line (the counts unless given); gives the exit code."""
        for f in self.failures:
            print("FAIL", f)
        print(summary if summary is not None else f"{self.passed} passed, {len(self.failures)} failed")
        return 1 if self.failures else 0
