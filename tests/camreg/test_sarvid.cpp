/*
 * Checks camera register access from the bytes of one request up to a whole session. Requests, the
 * descriptor walk and the extension-unit transport are tested alone, with built byte strings and a
 * handle that logs its queries. The session tests share a fixture that puts fake devices under a
 * SarvidSession and records requests instead of sending them; tests that need the session's own
 * transport pass an empty factory. A session keeps the camera it bound until a release, a listing
 * or a call that finds it gone, so the order of calls decides which camera answers.
 */
#include "camreg/registerrequest.h"
#include "camreg/registertransport.h"
#include "camreg/sarvidsession.h"
#include "camreg/uvcdescriptors.h"
#include "platform/v4l2fake.h"
#include "platform/virtualcamera.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QImage>

#include <linux/usb/video.h>
#include <linux/uvcvideo.h>

#include <cstring>

using namespace corvala;
using namespace corvala::camreg;
using namespace corvala::v4l2;

namespace {

class Sarvid : public ::testing::Test {
protected:
    // The order of these members matters: the scope and the session work on the fake system and
    // the transport on the record, so both must be built before the session and destroyed after
    // it.
    FakeDeviceSystem system;
    ScopedDeviceSystem scope{system};
    RecordedRequests record;
    SarvidSession session;

    void SetUp() override
    {
        // Each transport made here notes the path of its node, which lets a test tell from the
        // record which camera a request went to.
        session.SetTransportFactory([this](const CaptureNode& node, DeviceHandle&, DeviceSystem&) {
            return std::make_unique<RecordingTransport>(record, node.path);
        });
    }

    std::shared_ptr<FakeCamera> camera(const QByteArray& name)
    {
        // Cameras get their paths in the order they are added, so the first is /dev/fake0 and the
        // third /dev/fake2.
        return system.addCamera(name, {bgrFormat({{640, 480}})});
    }
};

std::uint32_t field(const RequestBytes& bytes, std::size_t offset)
{
    std::uint32_t value;
    // Copying the four bytes avoids an unaligned read through a cast pointer. The value comes out
    // in the machine's byte order, and the offset must leave four bytes before the end of the
    // request.
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

// Device descriptor, configuration, the VideoControl interface with the given
// extension units, then a VideoStreaming interface.
QByteArray descriptorsWith(const std::vector<std::pair<std::uint8_t, GuidBytes>>& units)
{
    QByteArray d;
    // The first byte of a descriptor is its own length: 0x12 is 18, the two bytes given here plus
    // 16 zeros. Sizes are passed explicitly because a zero byte would otherwise end the literal.
    d.append(QByteArray("\x12\x01", 2)).append(QByteArray(16, '\0'));
    d.append(QByteArray("\x09\x02", 2)).append(QByteArray(7, '\0'));
    d.append(QByteArray("\x09\x04\x00\x00\x01\x0e\x01\x00\x00", 9));
    d.append(QByteArray("\x0d\x24\x01\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00", 13));
    for (const auto& [id, guid] : units) {
        // The length 0x1a is 26: these 3 bytes, the unit's id, 16 bytes of GUID and the 6 that
        // follow. Changing any part means changing this byte too, or the walk loses its place.
        QByteArray unit("\x1a\x24\x06", 3);
        unit.append(char(id));
        unit.append(reinterpret_cast<const char*>(guid.data()), 16);
        unit.append(QByteArray("\x08\x01\x03\x01\x0f\x00", 6));
        d.append(unit);
    }
    d.append(QByteArray("\x09\x04\x01\x00\x01\x0e\x02\x00\x00", 9));
    return d;
}

}  // namespace

TEST(SarvidRequest, CarriesThePropertySetHeaderAndTheRegisterFields)
{
    const RequestBytes write = RegisterRequest::write(0x10, 18, 1, 0).bytes();
    const std::uint8_t header[16] = {0x98, 0x27, 0xD2, 0x85, 0x68, 0x55, 0xF9, 0x48,
                                     0xAE, 0x83, 0x20, 0x66, 0xA7, 0x0F, 0xE2, 0x7D};
    EXPECT_EQ(std::memcmp(write.data(), header, 16), 0);
    EXPECT_EQ(field(write, 16), 0u);     // property id
    EXPECT_EQ(field(write, 20), 2u);     // set
    EXPECT_EQ(field(write, 24), 18u);    // value
    EXPECT_EQ(field(write, 28), 0x10u);  // address
    EXPECT_EQ(field(write, 32), 4u);     // target of every space but 0x88
    EXPECT_EQ(field(write, 36), 1u);     // size

    // The space 136 is 0x88, the one space with target 0 instead of 4.
    const RequestBytes read = RegisterRequest::read(0xEF, 1, 136).bytes();
    EXPECT_EQ(field(read, 20), 1u);
    EXPECT_EQ(field(read, 24), 0u);  // no process address travels to the driver
    EXPECT_EQ(field(read, 32), 0u);
}

TEST(SarvidDescriptors, FindsTheExtensionUnitOfThePropertySet)
{
    GuidBytes other = CameraPropertySet;
    // Only the last byte differs, so a comparison that stops short of all 16 would take this unit
    // for the right one.
    other[15] ^= 0xFF;
    EXPECT_EQ(findExtensionUnits(descriptorsWith({{4, CameraPropertySet}}), CameraPropertySet),
              std::vector<std::uint8_t>{4});
    EXPECT_TRUE(findExtensionUnits(descriptorsWith({{4, other}}), CameraPropertySet).empty());
    EXPECT_TRUE(findExtensionUnits(descriptorsWith({}), CameraPropertySet).empty());
    EXPECT_EQ(findExtensionUnits(descriptorsWith({{3, other}, {6, CameraPropertySet}, {9, CameraPropertySet}}),
                                 CameraPropertySet),
              (std::vector<std::uint8_t>{6, 9}));
    // Cut anywhere, the walk stops without reading past the end.
    const QByteArray whole = descriptorsWith({{4, CameraPropertySet}});
    for (qsizetype cut = 0; cut < whole.size(); ++cut)
        findExtensionUnits(whole.left(cut), CameraPropertySet);
    QByteArray zeroLength = whole;
    // Offset 18 is the length byte of the configuration descriptor, right behind the 18-byte
    // device descriptor. A walk that advanced by a length of zero would stay there for ever; it
    // has to give up and report no unit.
    zeroLength[18] = 0;
    EXPECT_TRUE(findExtensionUnits(zeroLength, CameraPropertySet).empty());
}

TEST(SarvidTransport, SendsTheRequestThroughTheExtensionUnitControl)
{
    struct QueryLog : DeviceHandle {
        std::vector<uvc_xu_control_query> queries;
        int ioctl(unsigned long request, void* arg) override
        {
            // The handle returns the error number itself, with 0 for success, instead of setting
            // errno.
            if (request != UVCIOC_CTRL_QUERY)
                return ENOTTY;
            auto& query = *static_cast<uvc_xu_control_query*>(arg);
            // The copy is shallow: its data pointer still leads to the transport's buffer, so the
            // checks below look only at the plain fields.
            queries.push_back(query);
            // The answer goes into the value field, which starts at byte 24. A read request
            // carries 0 there, so setting the low byte alone yields 0x5A.
            if (query.query == UVC_GET_CUR)
                query.data[24] = 0x5A;
            return 0;
        }
        void* mmap(std::size_t, std::int64_t, int& e) override { return e = EINVAL, nullptr; }
        void munmap(void*, std::size_t) override {}
        PollResult poll(int) override { return PollResult::Timeout; }
        void wake() override {}
    } handle;
    UvcExtensionTransport transport(handle, 7);
    RequestBytes request = RegisterRequest::read(0x13, 1, 0).bytes();
    ASSERT_EQ(transport.get(request), 0);
    // A read takes two queries: the request is first set, to say which register is wanted, and
    // then fetched back with the value filled in.
    ASSERT_EQ(handle.queries.size(), 2u);
    EXPECT_EQ(handle.queries[0].unit, 7);
    EXPECT_EQ(handle.queries[0].selector, RegisterControlSelector);
    EXPECT_EQ(handle.queries[0].query, UVC_SET_CUR);
    EXPECT_EQ(handle.queries[0].size, 40);
    EXPECT_EQ(handle.queries[1].query, UVC_GET_CUR);
    EXPECT_EQ(RegisterRequest::valueOf(request), 0x5Au);
}

TEST_F(Sarvid, FirstRegisterCallBindsTheCameraForTheWholeSession)
{
    camera("Webcam");
    camera("QM150 Camera");
    camera("qm250 camera");

    // The last argument is the device index. Index 1 gives /dev/fake1 because the webcam at 0 is
    // counted although it is no camera of the table.
    EXPECT_EQ(session.WriteToRegister(0x10, 18, 1, 0, 1), 1);
    EXPECT_EQ(session.BoundPath(), "/dev/fake1");
    // Another index within the session still reaches the camera bound first.
    EXPECT_EQ(session.WriteToRegister(0x04, 6, 1, 0, 2), 1);
    ASSERT_EQ(record.sent.size(), 2u);
    EXPECT_EQ(record.sent[1].path, "/dev/fake1");
    EXPECT_EQ(field(record.sent[1].bytes, 28), 0x04u);

    // Only after the release is the index looked at again, so the same arguments as before now
    // reach the third device, whose lower-case name matches as well.
    EXPECT_EQ(session.ReleaseCamera(), 1);
    EXPECT_EQ(session.WriteToRegister(0x04, 6, 1, 0, 2), 1);
    EXPECT_EQ(record.sent.back().path, "/dev/fake2");  // the index counts every device
    session.ReleaseCamera();
    EXPECT_EQ(session.WriteToRegister(0x04, 6, 1, 0, 0), 0);  // device 0 is no camera of the table
    EXPECT_FALSE(session.HasCameraBound());
}

TEST_F(Sarvid, SearchByNameKnowsMoreNamesThanSearchByIndex)
{
    camera("QM130 Camera");
    // Index 0 points at this very device and is still turned down, while the search without an
    // index accepts its name.
    EXPECT_EQ(session.WriteToRegister(1, 1, 1, 0, 0), 0);
    EXPECT_EQ(session.WriteToRegister(1, 1, 1, 0, std::nullopt), 1);
    EXPECT_EQ(session.BoundPath(), "/dev/fake0");
}

TEST_F(Sarvid, ReadsReturnTheDriversValueEvenWhenTheCallFails)
{
    camera("QM150 Camera");
    record.answerValue = 0x87;
    int value = 0;
    EXPECT_EQ(session.ReadFromRegister(0x13, &value, 1, 0, 0), 1);
    EXPECT_EQ(value, 0x87);
    EXPECT_FALSE(record.sent.back().isSet);
    // With an error set the call returns 0, but the caller's variable still changes from 0x87 to
    // 0x42.
    record.error = EINVAL;
    record.answerValue = 0x42;
    EXPECT_EQ(session.ReadFromRegister(0x13, &value, 1, 0, 0), 0);
    EXPECT_EQ(value, 0x42);
    const auto sentBefore = record.sent.size();
    // A null target is turned down before anything is sent, which the unchanged record size shows.
    EXPECT_EQ(session.ReadFromRegister(0x13, nullptr, 1, 0, 0), 0);
    EXPECT_EQ(record.sent.size(), sentBefore);
}

TEST_F(Sarvid, ListingWritesEveryNameAndDropsTheSession)
{
    camera("QM150 Camera");
    camera("USB Camera");
    // A camera is bound first, so that the listing has a session to drop.
    EXPECT_EQ(session.WriteToRegister(1, 1, 1, 0, 0), 1);
    char names[160];
    // Filling the buffer with a letter shows that the terminator comes from the call and not from
    // memory that happened to be zero.
    std::memset(names, 'x', sizeof names);
    EXPECT_EQ(session.ListDirectShowCameras(names), NoCameraFound);
    EXPECT_STREQ(names, "QM150 Camera|USB Camera|");
    EXPECT_FALSE(session.HasCameraBound());
    EXPECT_EQ(session.ListDirectShowCameras(nullptr), NoCameraFound);
}

TEST_F(Sarvid, ALongNameIsCutToItsSlot)
{
    camera(QByteArray(32, 'N'));
    // In UTF-8 this character takes two bytes, so 39 of them fill the 78 bytes and the other 61
    // are dropped.
    EXPECT_EQ(ListedName(QString(100, QChar(0x00E9))).size(), 78);  // two-byte characters, never split
    EXPECT_EQ(ListedName(QString(79, QLatin1Char('a'))).size(), 78);
    char names[80];
    std::memset(names, 'x', sizeof names);
    session.ListDirectShowCameras(names);
    // The name fills all 32 bytes of the card field, leaving no terminator there; 32 characters
    // and the bar make 33.
    EXPECT_EQ(std::strlen(names), 33u);
}

TEST_F(Sarvid, NoVideoDeviceGives103AndNoRegisterAccess)
{
    char names[8] = "stale";
    EXPECT_EQ(session.ListDirectShowCameras(names), NoVideoInputDevice);
    EXPECT_STREQ(names, "");
    EXPECT_EQ(session.WriteToRegister(1, 1, 1, 0, 0), 0);
    int value = 5;
    EXPECT_EQ(session.ReadFromRegister(1, &value, 1, 0, std::nullopt), 0);
}

TEST_F(Sarvid, OnlyAUnitThatCarriesTheWholeRequestIsUsed)
{
    // An empty factory replaces the recording one, so the writes have to pass through the fake
    // camera's extension unit.
    session.SetTransportFactory({});
    // The three numbers of a unit are its id, the length of its control and its capability bits,
    // where 1 allows reading and 3 reading and setting. The id matches the 2 put into the
    // descriptors below.
    const struct {
        const char* what;
        bool inDescriptors;
        std::optional<FakeExtensionUnit> unit;
        int written;
    } cases[] = {
        {"no unit in the descriptors", false, FakeExtensionUnit{2, 40, 3}, 0},
        {"the driver does not know the unit", true, std::nullopt, 0},
        {"a control of another length", true, FakeExtensionUnit{2, 8, 3}, 0},
        {"a control that cannot be set", true, FakeExtensionUnit{2, 40, 1}, 0},
        {"the 40-byte register control", true, FakeExtensionUnit{2, 40, 3}, 1},
    };
    for (const auto& c : cases) {
        auto cam = camera("QM150 Camera");
        if (c.inDescriptors)
            cam->usbDescriptors = descriptorsWith({{2, CameraPropertySet}});
        cam->extensionUnit = c.unit;
        EXPECT_EQ(session.WriteToRegister(0x10, 18, 1, 0, std::nullopt), c.written) << c.what;
        // A camera without a usable unit fails the write but stays bound.
        EXPECT_TRUE(session.HasCameraBound()) << c.what;
        ASSERT_EQ(cam->extensionUnitWrites().size(), std::size_t(c.written)) << c.what;
        if (c.written) {
            EXPECT_EQ(cam->extensionUnitWrites()[0].size(), 40) << c.what;
        }
        // Releasing and unplugging leaves the next round only its own camera to find; otherwise
        // the search could bind this one again.
        session.ReleaseCamera();
        cam->vanish();
    }
}

TEST_F(Sarvid, AnUnpluggedCameraIsSearchedAgainByTheNextCall)
{
    session.SetTransportFactory({});
    const auto plugIn = [&] {
        auto cam = camera("QM150 Camera");
        cam->usbDescriptors = descriptorsWith({{3, CameraPropertySet}});
        cam->extensionUnit = FakeExtensionUnit{3, 40, 3};
        return cam;
    };
    auto first = plugIn();
    EXPECT_EQ(session.WriteToRegister(0x10, 18, 1, 0, 0), 1);
    first->vanish();
    // This write is the one that discovers the loss: it fails, and the binding goes with it, which
    // lets a later call search afresh.
    EXPECT_EQ(session.WriteToRegister(0x10, 19, 1, 0, 0), 0);
    EXPECT_FALSE(session.HasCameraBound());
    EXPECT_EQ(session.WriteToRegister(0x10, 19, 1, 0, 0), 0);  // nothing to find while unplugged
    auto second = plugIn();
    EXPECT_EQ(session.WriteToRegister(0x10, 20, 1, 0, 0), 1);
    EXPECT_EQ(session.BoundPath(), second->path);
    // One write on the new camera, with value 20, shows that the two failed writes of 19 were not
    // kept and sent later.
    ASSERT_EQ(second->extensionUnitWrites().size(), 1u);
    RequestBytes sent{};
    std::memcpy(sent.data(), second->extensionUnitWrites()[0].constData(), sent.size());
    EXPECT_EQ(RegisterRequest::valueOf(sent), 20u);
}

TEST_F(Sarvid, ALongTableNameIsFoundInTheCardFieldsFirst31Bytes)
{
    // The name is longer than the 32-byte card field, so a device can report no more than its
    // beginning. The first 31 bytes end in "Digita".
    const QByteArray longName = "VELORA(R) K11 Microscope Digital Camera System";
    // A driver's card name (31 bytes and the terminator), and one filling all 32.
    for (const QByteArray& card : {longName.left(31), longName}) {
        camera(card);
        EXPECT_EQ(session.WriteToRegister(1, 1, 1, 0, std::nullopt), 1) << card.constData();
        session.ReleaseCamera();
        EXPECT_EQ(session.WriteToRegister(1, 1, 1, 0, 0), 1) << card.constData();  // the unplugged are not counted
        session.ReleaseCamera();
        system.cameras.back()->vanish();
    }
    EXPECT_TRUE(IsCameraName("VELORA(R) K11 MICROSCOPE DIGITA", true));
    // A short table name has to match whole; text after it is not put down to the cut.
    EXPECT_FALSE(IsCameraName("QM150 CAMERA AND SOMETHING ELSE", false));
    EXPECT_FALSE(IsCameraName("VELORA(R) K11 MICROSCOPE DIGIT", false));  // 30 bytes: not cut
    EXPECT_FALSE(IsCameraName("VELORA(R) K11", false));
}

TEST(SarvidVirtualCamera, KeepsTheRegistersWrittenAndLogsThem)
{
    const QString pictures = test::scratchDir(QStringLiteral("pictures"));
    ASSERT_TRUE(QImage(8, 6, QImage::Format_RGB32).save(pictures + QStringLiteral("/plate.png")));
    const QString logFile = test::scratchDir(QStringLiteral("log")) + QStringLiteral("/writes.txt");
    VirtualCameraSystem system(pictures);
    ScopedDeviceSystem scope(system);
    qputenv("CORVALAFLEXO_VIRTUAL_CAMERA_LOG", logFile.toUtf8());
    // The registers are reached through a function and not through this system object, so entries
    // from earlier use are cleared before the exact comparison below.
    virtualCameraRegisters().clear();
    SarvidSession session;

    EXPECT_EQ(session.WriteToRegister(0xEF, 1, 1, 136, 0), 1);
    EXPECT_EQ(session.WriteToRegister(0x13, 0x87, 1, 0, 0), 1);
    int value = 0;
    EXPECT_EQ(session.ReadFromRegister(0x13, &value, 1, 0, 0), 1);
    EXPECT_EQ(value, 0x87);
    qunsetenv("CORVALAFLEXO_VIRTUAL_CAMERA_LOG");
    // An entry holds target, address, value and size. Space 136 became target 0 and space 0 target
    // 4, and the read between left no entry. The log has the same fields in decimal: 0x13 and 0x87
    // appear as 19 and 135.
    EXPECT_EQ(virtualCameraRegisters().writes(),
              (std::vector<RegisterWrite>{{0, 0xEF, 1, 1}, {4, 0x13, 0x87, 1}}));
    EXPECT_EQ(test::readFile(logFile), QByteArray("0 239 1 1\n4 19 135 1\n"));
}
