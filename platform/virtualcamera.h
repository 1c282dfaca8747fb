#pragma once
// The virtual camera: a capture device named "QM150 Camera" that serves the
// picture files of a folder ($CORVALAFLEXO_VIRTUAL_CAMERA) as its frames, so
// the whole measuring path runs without hardware.

#include "platform/v4l2fake.h"

#include <QSize>
#include <QString>

#include <memory>
#include <vector>

namespace corvala::v4l2 {

QString virtualCameraNodePath();
bool isVirtualCameraNode(const QString& path);

// The pictures of the folder (sorted by name) as packed B,G,R frames, all of
// the first picture's size; a grey 640 x 480 frame when the folder holds none.
struct VirtualPictures {
    QSize size;
    std::vector<QByteArray> frames;
};
VirtualPictures loadVirtualPictures(const QString& folder);

// Lists the virtual camera as the only capture device.
class VirtualCameraSystem : public DeviceSystem {
public:
    explicit VirtualCameraSystem(const QString& pictureFolder);
    std::vector<QString> listNodes() override;
    std::unique_ptr<DeviceHandle> open(const QString& path, int& error) override;
    QByteArray usbDescriptors(const QString& path) override;

    const QString& folder() const { return pictureFolder; }

private:
    QString pictureFolder;
    std::shared_ptr<FakeCamera> camera;
};

// The virtual camera system of $CORVALAFLEXO_VIRTUAL_CAMERA, or nullptr when
// the variable is not set.
DeviceSystem* virtualCameraSystemFromEnvironment();

}  // namespace corvala::v4l2
