#pragma once
// "Install QM130 Drivers": runs the driver package installer DPInst from the
// folder "QM130 Drivers" below the current folder and waits until it ends.
// It reports nothing: a missing folder or installer, or a failing start, end
// it quietly.

#include <QString>

namespace corvala::setup {

inline const QString kDriverFolder = QStringLiteral("QM130 Drivers");
inline const QString kDriverPackageInstaller = QStringLiteral("DPInst");

// Enters the driver folder when it can (else stays where it is), runs the
// installer found there with no arguments and waits for it; true when it ran.
bool InstallQM130Drivers();

}  // namespace corvala::setup
