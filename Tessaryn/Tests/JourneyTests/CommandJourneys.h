#pragma once

#include "JourneySuite.h"

// Commands typed among other keys (Ctrl+W behind keys kept for a note, New Window on a busy
// machine, the first picture dropped into a folder): the keys typed after a command go
// where it leads, in order; every file of the folder is checked byte for byte once the
// application has ended.
class CommandJourneys : public JourneySuite {
    Q_OBJECT
private slots:
    void keysTypedAfterACommandGoWhereItLeads_data();
    void keysTypedAfterACommandGoWhereItLeads();
};
