// The set-up of the Orvane window tests against a receiver. A test gets the one virtual
// port of its run with the receiver side open (`device`), a main window with its settings in
// a private temp folder (`window`) and the pause off. Message boxes are answered with OK and
// kept in recordedBoxes(), and any still there when the test ends fail it; a test that answers
// boxes its own way passes its handler instead, and the handler goes when the test ends.
// Header only: the tests link GoogleTest, the support library does not.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app_state.h"
#include "main_window.h"
#include "message_boxes.h"
#include "orvane_test_support.h"
#include "resource_ids.h"
#include "virtual_receiver.h"

class OrvaneWindowFixture : public ::testing::Test {
protected:
    explicit OrvaneWindowFixture(const wchar_t* folderName, MessageBoxHandler boxes = nullptr)
        : folderName_(folderName), boxHandler_(boxes)
    {}

    void SetUp() override
    {
        ASSERT_EQ(VirtualReceiver::portCount(), 1);
        ASSERT_TRUE(device.ok());
        if (boxHandler_ != nullptr) {
            setMessageBoxHandler(boxHandler_);
        } else {
            answerMessageBoxes();
            recordedBoxes().clear();
        }
        window = std::make_unique<OrvaneWindow>(makeTempFolder(folderName_));
        ASSERT_TRUE(window->ok());
        pauseFlag.store(false);
    }
    void TearDown() override
    {
        window.reset();
        if (boxHandler_ != nullptr) {
            setMessageBoxHandler(nullptr);
            return;
        }
        for (const RecordedBox& box : recordedBoxes())
            ADD_FAILURE() << "unexpected message box: " << narrow(box.text);
    }

    // The command sheet's pages open at NMEA 9600 and SiRF 38400 whatever a new settings
    // file holds, so the rates a switch goes to are known.
    static void useSheetPageRates()
    {
        settingsRecord.nmeaPageBaud = 9600;
        settingsRecord.sirfPageBaud = 38400;
    }

    // Opens the device's port at `baud` from the menu with the program in `mode` (detection
    // included), as a user does.
    void connectInMode(int32_t mode, int baud)
    {
        protocolMode.store(mode);
        usePort(device.comName(), baud);
        window->command(IDM_CONNECT);
        ASSERT_TRUE(portIsOpen());
    }
    void connectDetecting(int baud)
    {
        connectInMode(ProtocolDetect, baud);
    }
    // The same with the plug button pressed down first, as a click on it leaves it.
    void connectWithPlugButton(int32_t mode, int baud)
    {
        protocolMode.store(mode);
        usePort(device.comName(), baud);
        SendMessageW(menuBarWindow(), TB_CHECKBUTTON, IDM_CONNECT_BUTTON, TRUE);
        window->command(IDM_CONNECT_BUTTON);
        ASSERT_TRUE(portIsOpen());
    }
    // Opens the port afresh at `baud`, then takes the receiver as found in `mode`: no
    // detection runs, and what the program wrote on opening is dropped, so the receiver side
    // reads only what comes after.
    void connectAsFound(int32_t mode, int baud)
    {
        disconnectPort();
        usePort(device.comName(), baud);
        window->command(IDM_CONNECT);
        ASSERT_TRUE(portIsOpen());
        protocolMode.store(mode);
        checkDetectionButton(false);
        device.discardInput();
    }

    // One for the whole run: the bridge made one line for the test program.
    inline static VirtualReceiver device{1};
    std::unique_ptr<OrvaneWindow> window;

private:
    const wchar_t* folderName_;
    MessageBoxHandler boxHandler_;
};
