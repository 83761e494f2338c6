"""The end-to-end tests' base: each XSession a test opens is closed when the test ends; a test
fails when the program in it ended abnormally or wrote a sanitizer report, and the logs of a
failed test's sessions are kept.

The logs go to $KANJI_E2E_LOGS/<test>/ (ctest sets it to e2e-logs/<ctest test>/ in the build
folder), else to kanji3-e2e-logs/ in the system's temporary folder; clear_logs() empties
that folder as a pass starts, so what is there after it belongs to tests that failed."""

import os
import shutil
import tempfile
import unittest

LOGS_ENV = "KANJI_E2E_LOGS"


def logs_root():
    return os.environ.get(LOGS_ENV) or os.path.join(tempfile.gettempdir(), "kanji3-e2e-logs")


def clear_logs():
    shutil.rmtree(logs_root(), ignore_errors=True)


class SessionCase(unittest.TestCase):

    def run(self, result=None):
        # The result is kept to tell, as the sessions close, whether the test has failed.
        self._result = result if result is not None else self.defaultTestResult()
        return super().run(self._result)

    def _failed(self):
        # A failed subtest is listed as the subtest, which names its test as test_case.
        return any(t is self or getattr(t, "test_case", None) is self
                   for t, _ in self._result.errors + self._result.failures)

    def close_at_end(self, x):
        """Closes the XSession `x` as the test ends, after the test's own cleanups made
        later (so an input method started in it ends first)."""
        self.addCleanup(self._close_session, x)

    def _close_session(self, x):
        try:
            x.stop_program()
            faults = x.program_faults()
            if faults or self._failed():
                name = self.id().split(".", 1)[-1]
                folder = os.path.join(logs_root(), name)
                n = 2
                while os.path.exists(folder):
                    folder = os.path.join(logs_root(), "%s-%d" % (name, n))
                    n += 1
                x.keep_logs(folder)
        finally:
            x.close()
        if faults:
            self.fail("\n".join(faults))
