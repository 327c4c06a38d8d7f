#include "connection_problem.h"

#include <gtest/gtest.h>

#include <string>

// Each way a connection fails gets its own reason, named after what the user can do.
TEST(ConnectionProblemText, EachFailureSaysWhy)
{
    struct Case {
        ConnectionEvidence evidence;
        ConnectionProblem problem;
        const char* text;
    };
    const Case cases[] = {
        {{false, 2, 0, 0, 9600},
         ConnectionProblem::PortMissing,
         "COM7 does not exist (error 2). Plug the receiver in or choose another port."},
        {{false, 3, 0, 0, 9600}, ConnectionProblem::PortMissing, nullptr},
        {{false, 32, 0, 0, 9600},
         ConnectionProblem::PortBusy,
         "COM7 is busy: another program is using it (error 32). Close that program or choose "
         "another port."},
        {{false, 5, 0, 0, 9600},
         ConnectionProblem::AccessDenied,
         "Access to COM7 was denied (error 5): another program may be using it."},
        // Wine answers a name with no serial device behind it with error 1.
        {{false, 1, 0, 0, 9600},
         ConnectionProblem::PortMissing,
         "COM7 does not exist (error 1). Plug the receiver in or choose another port."},
        {{false, 31, 0, 0, 9600}, ConnectionProblem::PortMissing, nullptr},
        {{false, 123, 0, 0, 9600},
         ConnectionProblem::BadPortName,
         "\"COM7\" is not a port name Windows knows (error 123). Choose a port from the list "
         "of ports present."},
        {{false, 87, 0, 0, 9600}, ConnectionProblem::BadPortName, nullptr},
        {{false, 121, 0, 0, 9600},
         ConnectionProblem::OpenFailed,
         "COM7 could not be opened: Windows refused it with error 121. Unplug the receiver and "
         "plug it in again, or choose another port."},
        {{true, 0, 0, 0, 4800},
         ConnectionProblem::NothingArrives,
         "COM7 opened at 4800 baud, but nothing arrived. Check that the receiver is on and "
         "connected to this port."},
        // Garbled bytes at the wrong rate: plenty of bytes, never a sentence.
        {{true, 0, 2875, 0, 9600},
         ConnectionProblem::NoSentence,
         "2875 bytes arrived on COM7 but no valid NMEA sentence: probably the wrong baud rate. "
         "Tried 9600 baud; choose another rate."},
        {{true, 0, 400, 3, 9600}, ConnectionProblem::None, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(classifyConnection(c.evidence), c.problem) << c.evidence.openError;
        char text[256] = "x";
        formatConnectionProblem(c.evidence, "COM7", text, sizeof text);
        if (c.text) {
            EXPECT_STREQ(text, c.text);
        }
    }
    // Cut, never overrun, and a missing name still reads.
    char small[16];
    formatConnectionProblem({false, 2, 0, 0, 9600}, "COM7", small, sizeof small);
    EXPECT_EQ(std::string(small), "COM7 does not e");
    char text[128];
    formatConnectionProblem({true, 0, 0, 0, 9600}, "", text, sizeof text);
    EXPECT_EQ(std::string(text).rfind("the port opened at 9600 baud", 0), 0u) << text;
}
