#pragma once
// Gives this test process folders of its own under "<build>/test-home/<program>/<name>",
// emptied first, so that a test touches nothing outside the build tree and parallel tests
// share nothing: Documents, Caches, config and temp for the program, and HOME, TMPDIR, the
// runtime folder and the XDG config, cache, data and state folders for the libraries and
// programs it starts (some, such as Mesa's shader cache, look past HOME to the user's entry
// in the password file unless an XDG folder is set). The program's settings the caller exported
// (LUMENO_DOCUMENTS_DIR, LUMENO_MAIL_COMMAND, ...) are dropped first: a real folder of the
// user's would otherwise be shared by every test.

#include <string>

void enterTestSandbox(const std::string& name);

// Empties the folders of the sandbox entered, keeping their names, and drops the program's
// settings from the environment again: the next test case of the same process starts as if it
// had the process to itself.
void emptyTestSandbox();
