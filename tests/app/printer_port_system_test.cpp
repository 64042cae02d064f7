// The printer port on the real system: WIN.INI's default printer under Wine.
#include <windows.h>

#include <gtest/gtest.h>

#include "app/printer_port.h"
#include "ui/alert_headless.h"

// The real system: Wine's test prefix has no printer until WIN.INI names one.
TEST(PrinterPortSystem, TheDefaultPrinterFollowsWinIni) {
    ResetHeadlessAlerts();
    auto* port = new K_PrinterPort;
    ASSERT_EQ(port->Init(), 0);
    EXPECT_EQ(port->HasDefaultPrinter(), 0);
    EXPECT_FALSE(CurrentPrinterDevice().HasRecordMemory());
    ASSERT_TRUE(WriteProfileStringA("windows", "device", "Test Printer,wineps.drv,FILE:"));
    port->CheckDefaultPrinter();
    EXPECT_EQ(port->HasDefaultPrinter(), 1);
    WriteProfileStringA("windows", "device", nullptr);
    port->CheckDefaultPrinter();
    EXPECT_EQ(port->HasDefaultPrinter(), 0);
    port->Free();
    EXPECT_TRUE(HeadlessAlertTexts().empty());
}
