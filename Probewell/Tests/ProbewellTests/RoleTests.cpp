/*
 * Checks how AT-SPI role numbers turn into AX role and subrole names. A row's number goes through
 * axRoleName() and both parts of the answer are compared, so an unexpected subrole fails just as a
 * wrong role does.
 */
#include <atspi/atspi-constants.h>

#include "ProbewellTests.h"

#include "Probewell/AXRoles.h"

#include <QTest>

using namespace Probewell;

void RoleTests::mapsRoles_data()
{
    QTest::addColumn<int>("atspiRole");
    QTest::addColumn<QString>("role");
    QTest::addColumn<std::optional<QString>>("subrole");
    using S = std::optional<QString>;
    QTest::newRow("push button") << int(ATSPI_ROLE_PUSH_BUTTON) << "AXButton" << S();
    QTest::newRow("frame") << int(ATSPI_ROLE_FRAME) << "AXWindow" << S("AXStandardWindow");
    QTest::newRow("dialog") << int(ATSPI_ROLE_DIALOG) << "AXWindow" << S("AXDialog");
    QTest::newRow("password") << int(ATSPI_ROLE_PASSWORD_TEXT) << "AXTextField" << S("AXSecureTextField");
    QTest::newRow("check box") << int(ATSPI_ROLE_CHECK_BOX) << "AXCheckBox" << S();
    QTest::newRow("label") << int(ATSPI_ROLE_LABEL) << "AXStaticText" << S();
    QTest::newRow("slider") << int(ATSPI_ROLE_SLIDER) << "AXSlider" << S();
    QTest::newRow("invalid") << int(ATSPI_ROLE_INVALID) << "AXUnknown" << S();
    // A role without a mapping gives AXUnknown and no subrole. The look-up takes a plain int, so
    // the same must hold for a number outside the enumeration.
    QTest::newRow("unlisted") << int(ATSPI_ROLE_REDUNDANT_OBJECT) << "AXUnknown" << S();
    QTest::newRow("out of range") << 9999 << "AXUnknown" << S();
}

void RoleTests::mapsRoles()
{
    QFETCH(int, atspiRole);
    QFETCH(QString, role);
    QFETCH(std::optional<QString>, subrole);
    const AXRoleName name = axRoleName(atspiRole);
    QCOMPARE(name.role, role);
    QCOMPARE(name.subrole, subrole);
}
