"""Waiting on what a program under test does: a condition polled until it holds or time runs out."""
import time


def wait_for(condition, seconds, every=0.05):
    """True as soon as `condition()` holds within `seconds`; else what it gives at the end."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if condition():
            return True
        time.sleep(every)
    return condition()
