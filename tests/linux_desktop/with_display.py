"""Runs a command on a private Xvfb of its own (no session bus, a temporary HOME) and
ends the server after it: with_display.py COMMAND [ARG...]. Answers the command's
exit code."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
from desktop_session import Session  # noqa: E402


def main():
    session = Session()
    try:
        session.start_xvfb()
        return subprocess.run(sys.argv[1:], env=session.env).returncode
    finally:
        session.close()


if __name__ == "__main__":
    sys.exit(main())
