"""Processes a script starts for itself (a virtual display, a JACK server, the application), each logged to a file
of its own and stopped again by process id."""

import os
import select
import subprocess
import time


class Failure(Exception):
    pass


class Processes:
    """Everything started here, stopped by process id at the end."""

    def __init__(self, work):
        self.work = work
        self.running = []

    def start(self, name, args, env, **kwargs):
        with open(os.path.join(self.work, name + ".log"), "ab") as log:
            process = subprocess.Popen(args, env=env, stdout=log, stderr=subprocess.STDOUT,
                                       stdin=subprocess.DEVNULL, **kwargs)
        self.running.append(process)
        return process

    def stop(self, process):
        if process.poll() is None:
            process.terminate()
            try:
                process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        if process in self.running:
            self.running.remove(process)

    def stop_all(self):
        for process in reversed(list(self.running)):
            self.stop(process)


def start_display(processes, env, screen):
    """A private virtual display of the given (width, height); Xvfb picks a free number itself and reports it."""
    reader, writer = os.pipe()
    processes.start("xvfb", ["Xvfb", "-displayfd", str(writer), "-screen", "0", "%dx%dx24" % screen, "-nolisten",
                             "tcp", "-noreset"], env, pass_fds=(writer,))
    os.close(writer)
    # Xvfb writes the number and the newline separately, and dies when the second write fails: read the whole
    # line before closing the pipe.
    text = b""
    deadline = time.monotonic() + 60
    while not text.endswith(b"\n") and time.monotonic() < deadline:
        ready, _, _ = select.select([reader], [], [], max(0.0, deadline - time.monotonic()))
        chunk = os.read(reader, 64) if ready else b""
        if not chunk:
            break
        text += chunk
    os.close(reader)
    number = text.decode().strip()
    if not number.isdigit():
        raise Failure("the virtual display did not start")
    return ":" + number
