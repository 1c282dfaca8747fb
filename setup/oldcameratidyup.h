#pragma once
// The oldest camera's installer leaves a desktop link and an empty program
// group behind; the chooser removes them afterwards, but only when that
// group was not there before (then they belong to an earlier installation).

#include <QString>

namespace corvala::setup {

// Shell special folders, by their Windows numbers.
constexpr int CSIDL_DESKTOPDIRECTORY = 0x10;
constexpr int CSIDL_COMMON_PROGRAMS = 0x17;

// The folder's path here: the user's desktop, and the system-wide folder of
// application menu entries; an empty text when the folder cannot be found.
QString GetSpecialFolderPath(int csidl);

inline const QString kOldCameraGroup = QStringLiteral("Philips ToUcam Camera");
inline const QString kOldCameraDesktopLink = QStringLiteral("Philips VLounge.lnk");

class OldCameraTidyUp {
public:
    // Notes the folders and whether the camera's program group exists now.
    OldCameraTidyUp(const QString& programGroupsFolder, const QString& desktopFolder);

    bool groupExistedAtStart() const { return groupExisted; }
    // Deletes the desktop link and removes the program group when it is
    // empty; nothing when the group existed at start.
    void afterInstaller() const;

private:
    QString programGroups;
    QString desktop;
    bool groupExisted;
};

}  // namespace corvala::setup
