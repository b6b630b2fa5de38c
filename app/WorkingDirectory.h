// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The folder the window works in, where SKEDTONE.INI, SKYPRINT.INI and the help pages
// live. A menu or a desktop launcher starts programs in the home folder (or in /): then
// Skyprint works in $HOME/Skyprint, as ./run starts it, so that an installed and a
// source-tree user find their files in the same place. Started in any other folder, that
// folder is the operator's choice and Skyprint stays there.
#include <QString>

namespace sky {

// The folder to move to, or "" to stay in `current`. Both paths are compared as they
// lie on the disk, links resolved; an empty home means there is nowhere to move to.
QString ChooseWorkingDirectory(const QString& current, const QString& home);

// Creates `dir` when missing and copies into it each help page (*.htm) of `helpDir`
// that is missing there or older than the installed one. Returns "" or why `dir`
// cannot be used; a page that fails to copy does not stop the program.
QString PrepareWorkingDirectory(const QString& dir, const QString& helpDir);

// Both for the running program: moves into $HOME/Skyprint when started in the home
// folder or /, and says on stderr when it cannot.
void EnterWorkingDirectory(const QString& helpDir);

}  // namespace sky
