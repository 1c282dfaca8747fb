#pragma once
// The virtual camera: a capture device that serves one picture file of a
// folder ($CORVALAFLEXO_VIRTUAL_CAMERA) as its frames, so the whole measuring
// path runs without hardware and tests and scripts can steer what it sees.
//
// It serves the picture that the folder's text file "current" names (its
// first line, a file name in the folder), else the first picture in name
// order, and it follows "current" as soon as it changes. Pictures are PNG,
// BMP or JPEG files, all of the mode's size: the size of the picture served
// when the device was opened. A picture of another size is refused, as a
// camera has one size per mode. The device is named
// $CORVALAFLEXO_VIRTUAL_CAMERA_NAME, "QM150 Camera" by default. The folder
// vanishing or losing its last picture unplugs the device.

#include "platform/v4l2fake.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>

namespace corvala::v4l2 {

QString virtualCameraNodePath();
bool isVirtualCameraNode(const QString& path);
QString defaultVirtualCameraName();

// The picture files of the folder in name order (nothing is decoded).
QStringList virtualPictureFiles(const QString& folder);

// The picture the camera is to serve: its path and size read from the file's
// header; problem says why there is none (or why it cannot be served).
struct VirtualPictureChoice {
    QString path;
    QSize size;
    QString problem;
    bool folderUsable = false;  // the folder exists and holds a picture file
    // Served in place of the named one: which file was skipped and why.
    QString skipped;
};
VirtualPictureChoice chooseVirtualPicture(const QString& folder);
// The same before any picture is served: when `current` names a file that
// is missing, no picture of the folder or unreadable, the first readable
// picture of the folder is served, and `skipped` says so.
VirtualPictureChoice chooseFirstVirtualPicture(const QString& folder);

class VirtualFeed;

class VirtualCameraSystem : public DeviceSystem {
public:
    explicit VirtualCameraSystem(const QString& pictureFolder, const QString& deviceName = defaultVirtualCameraName());
    ~VirtualCameraSystem() override;
    // Lists the camera only while its folder holds a picture it can serve.
    std::vector<QString> listNodes() override;
    std::unique_ptr<DeviceHandle> open(const QString& path, int& error) override;
    QByteArray usbDescriptors(const QString& path) override;

    const QString& folder() const { return pictureFolder; }
    // Where the camera tells why it refuses a folder or a picture; the
    // program's standard error (qWarning) unless replaced. Each text is
    // told once until another one comes.
    void setProblemReporter(std::function<void(const QString&)> reporter);

private:
    std::shared_ptr<FakeCamera> plugIn(const VirtualPictureChoice& choice);
    void report(const QString& problem);

    QString pictureFolder;
    QString name;
    std::mutex mutex;
    std::shared_ptr<FakeCamera> camera;
    std::shared_ptr<VirtualFeed> feed;
    std::mutex reportMutex;
    std::function<void(const QString&)> reporter;
    QString lastProblem;
};

// The virtual camera system of $CORVALAFLEXO_VIRTUAL_CAMERA, or nullptr when
// the variable is not set.
DeviceSystem* virtualCameraSystemFromEnvironment();

}  // namespace corvala::v4l2
