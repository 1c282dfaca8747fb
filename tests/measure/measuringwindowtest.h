#pragma once
// A measuring window started as the start-up starts it, up to its camera
// start, over the fake capture devices, with every dialog recorded.

#include "analysis/analysisrecords.h"
#include "app/kxbutton.h"
#include "app/langtext.h"
#include "app/logobj.h"
#include "app/measuringglobals.h"
#include "app/programwindows.h"
#include "capture/capturedevices.h"
#include "measure/frmmain.h"
#include "measure/platetype.h"
#include "platform/dialogs.h"
#include "platform/programend.h"
#include "platform/programpaths.h"
#include "platform/v4l2fake.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTest>

// The Flex.ini of the current folder, which the window reads.
inline QString flexPath()
{
    return QDir::current().filePath(QStringLiteral("Flex.ini"));
}

class MeasuringWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        corvala::ResetAnalysisState();
        corvala::resetProgramEndRequest();
        gActPlateType = TPlateType{};
        gImgFormat = 0;
        gCameraReady = false;
        gsCamera.clear();
        gsDeviceSerial.clear();
        gsLangText.set(73, "No camera");
        gsLangText.set(99, "No picture");
        gsLangText.set(320, "Old DirectX");
        QDir().mkpath(corvala::paths::logDir());
    }
    void TearDown() override
    {
        window.reset();
        Windows().clear();
        ClearDeviceLists();
        delete Errlog;
        Errlog = nullptr;
        corvala::resetProgramEndRequest();
    }

    // Starts the window as the start-up does, up to its camera start.
    void start(const QByteArray& flexIni = "[Flex]\nPixelperinch334=3000\n")
    {
        corvala::test::writeFile(flexPath(), flexIni);
        // The program has one measuring window: the one before goes first.
        window.reset();
        window = std::make_unique<TfrmMain>();
        window->SetHomeDir(QDir::currentPath(), flexPath());
        ASSERT_TRUE(window->InitMainWindow());
        window->resize(1100, 700);
        window->InitCam();
    }

    void click(TkxButton* button) { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(24, 24)); }

    corvala::v4l2::FakeDeviceSystem fakes;
    corvala::v4l2::ScopedDeviceSystem fakeScope{fakes};
    corvala::RecordingDialogs recorder;
    corvala::ScopedDialogs dialogScope{recorder};
    std::unique_ptr<TfrmMain> window;
};
