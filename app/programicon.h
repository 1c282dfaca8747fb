#pragma once
// The program's own icon: the frame, its MDI children and the boxes carry it
// in place of the toolkit's logo.

#include <QIcon>

// Drawn once and shared; the same icon object for every window.
const QIcon& ProgramIcon();
